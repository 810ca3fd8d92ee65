/*
 * Exports articles to text and CSV and compares the files byte for byte with golden files in the
 * fixtures folder. Each test builds a basVariables and a MemoryArticleFields; the fields object is
 * passed both as the article view and as the status line, so a test can also check which status
 * messages the exporter posted. Further tests cover CSV quoting, CR LF joining, section headings,
 * unwritable targets, and which characters code page 932 can hold, with UTF-8 writing the rest
 * whole.
 */
#include "core/MemoryArticleFields.h"
#include "export/ExportFile.h"
#include "export/basExportAsCSV.h"
#include "export/basExportAsText.h"
#include "platform/TextEncoding.h"

#include "CharacterCases.h"
#include "FailureInjection.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Reads a golden file from the export folder of the fixtures directory; the macro is joined to the
// literal at compile time, so it must expand to a string literal.
QByteArray fixture(const char* name)
{
    return TempDir::read(QStringLiteral(FOLVANE_FIXTURES_DIR "/export/") + QString::fromUtf8(name));
}

class Export : public ::testing::Test {
protected:
    // Every test starts from default section names and a project name, as a fresh project would
    // have.
    Export()
    {
        vars.document.setDefaultSectionNames();
        vars.document.strProjectName = QStringLiteral("新規プロジェクト");
    }

    // Fills every article field plus header, body and footer; the body has three paragraphs
    // separated by CR LF.
    void fillArticle()
    {
        vars.document.strProjectName = QStringLiteral("春のサイト");
        fields.setText(ArticleText::Title, QStringLiteral("桜の季節"));
        fields.setText(ArticleText::SubTitle, QStringLiteral("満開の便り"));
        fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
        fields.setText(ArticleText::DateUpdated, QStringLiteral("2003/04/02"));
        fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
        vars.strHeaderText = QStringLiteral("ようこそ");
        vars.strBodyText = QStringLiteral("一段落目\r\n二段落目\r\n三段落目");
        vars.strFooterText = QStringLiteral("(c) 2003");
    }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

TEST_F(Export, TextOfAnEmptyArticleMatchesTheGoldenFile)
{
    vars.strExportPath = dir.path(QStringLiteral("out.txt"));
    // The encoding argument is left to its default here, so the golden files pin down what that
    // default writes.
    EXPECT_EQ(basExportAsText::ExportAsText(vars, fields, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strExportPath), fixture("empty.txt"));
    EXPECT_EQ(fields.statusHistory,
              QStringList({QStringLiteral("書き出し中..."), QStringLiteral("書き出し完了")}));
}

TEST_F(Export, TextOfAFilledArticleMatchesTheGoldenFile)
{
    fillArticle();
    vars.strExportPath = dir.path(QStringLiteral("out.txt"));
    EXPECT_EQ(basExportAsText::ExportAsText(vars, fields, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strExportPath), fixture("filled.txt"));
}

TEST_F(Export, CsvOfAnEmptyArticleMatchesTheGoldenFile)
{
    vars.strExportPath = dir.path(QStringLiteral("out.csv"));
    EXPECT_EQ(basExportAsCSV::ExportAsCSV(vars, fields, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strExportPath), fixture("empty.csv"));
}

TEST_F(Export, CsvOfAFilledArticleQuotesOnlyWhatNeedsIt)
{
    fillArticle();
    fields.setText(ArticleText::Title, QStringLiteral("桜 \"満開\", 春"));
    // The title holds a space, quotes and a comma. The body goes through CsvPartText first, so its
    // blank middle paragraph turns into two spaces.
    vars.strBodyText =
        basExportAsCSV::CsvPartText(QStringLiteral("一段落目\r\n二段落目\r\n\r\n三段落目"));
    vars.strExportPath = dir.path(QStringLiteral("out.csv"));
    EXPECT_EQ(basExportAsCSV::ExportAsCSV(vars, fields, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strExportPath), fixture("filled.csv"));
}

TEST(CsvField, QuotesCommaQuoteAndLineBreaksOnly)
{
    const struct {
        const char* value;
        const char* field;
    } cases[] = {{"plain", "plain"},   {"", ""},
                 {"a,b", "\"a,b\""},   {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"a\rb", "\"a\rb\""}, {"a\nb", "\"a\nb\""},
                 {" lead", " lead"},   {"日本語", "日本語"}};
    // Only comma, quote, CR and LF cause quoting; inner quotes are doubled, so say "hi" becomes
    // "say ""hi""", and a leading space is left unquoted.
    for (const auto& c : cases)
        EXPECT_EQ(basExportAsCSV::CsvField(QString::fromUtf8(c.value)), QString::fromUtf8(c.field))
            << c.value;
}

TEST(CsvPartText, EveryCrLfBecomesOneSpace)
{
    // Only the CR LF pair becomes a space: four breaks give "a b  c", while a lone CR or LF is
    // kept as it is.
    EXPECT_EQ(basExportAsCSV::CsvPartText(QStringLiteral("a\r\nb\r\n\r\nc")),
              QStringLiteral("a b  c"));
    EXPECT_EQ(basExportAsCSV::CsvPartText(QStringLiteral("a\rb\nc")), QStringLiteral("a\rb\nc"));
}

// A renamed section heads its line as the name plus a colon, and an empty name leaves only the
// colon; the export stays 26 lines either way.
TEST_F(Export, RenamedAndEmptySectionNamesHeadTheLines)
{
    vars.document.strSecTitle = QStringLiteral("見出し");
    vars.document.strSecBody = QString();
    const QStringList lines = basExportAsText::TextExportLines(vars, fields);
    EXPECT_EQ(lines[3], QStringLiteral("見出し:"));
    EXPECT_EQ(lines[21], QStringLiteral(":"));
    EXPECT_EQ(lines.size(), 26);
}

TEST_F(Export, UnwritableTargetReportsError)
{
    for (auto exporter : {&basExportAsText::ExportAsText, &basExportAsCSV::ExportAsCSV}) {
        // A missing folder cannot be written into.
        vars.strExportPath = dir.path(QStringLiteral("missing/out.txt"));
        fields.statusHistory.clear();
        EXPECT_EQ(exporter(vars, fields, fields, TextEncoding::Cp932), -1);
        EXPECT_EQ(fields.statusText, QStringLiteral("書き出しエラー"));
        EXPECT_FALSE(QFile::exists(vars.strExportPath));
    }
}

TEST_F(Export, ReadOnlyFolderKeepsThePreviousFile)
{
    const QString previous = dir.write(QStringLiteral("keep.txt"), "previous\r\n");
    vars.strExportPath = previous;
    int result = 0;
    {
        // The folder is read-only only inside this block; the export fails and the old content
        // survives byte for byte.
        ReadOnlyFolder readOnly(dir.path());
        ASSERT_TRUE(readOnly.applied());
        result = basExportAsText::ExportAsText(vars, fields, fields);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(TempDir::read(previous), QByteArray("previous\r\n"));
}

using Exporter = int (*)(const basVariables&, const ArticleView&, StatusLine&, TextEncoding);
using Lines = QStringList (*)(const basVariables&, const ArticleView&);

struct ExportKind {
    const char* name;
    Exporter exporter;
    Lines lines;
    QByteArray utf8Start; // what a UTF-8 file begins with
};

// A CSV file written in UTF-8 begins with the byte-order mark, a text export with nothing.
const ExportKind kKinds[] = {
    {"text", &basExportAsText::ExportAsText, &basExportAsText::TextExportLines, ""},
    {"csv", &basExportAsCSV::ExportAsCSV, &basExportAsCSV::CsvExportRows, "\xEF\xBB\xBF"},
};

// Encodes each line and appends CR LF, after the last line too, the layout an exported file is
// expected to have.
QByteArray joined(const QStringList& lines, TextEncoding encoding)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeText(line, encoding) + "\r\n";
    return bytes;
}

class ExportCharacters : public Export, public ::testing::WithParamInterface<CharacterCase> {};

// What code page 932 holds is written in it; anything else is found before
// writing, never written there, and written whole in UTF-8.
TEST_P(ExportCharacters, AreWrittenInCodePage932OrInUtf8Only)
{
    const CharacterCase& c = GetParam();
    fillArticle();
    // The title and the body's second paragraph both hold the character, so a fitting case finds
    // c.html exactly twice in the file.
    fields.setText(ArticleText::Title, c.text);
    vars.strBodyText = QStringLiteral("一段落目\r\n") + c.text;
    for (const ExportKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const QStringList lines = kind.lines(vars, fields);
        vars.strExportPath = dir.path(QStringLiteral("out-") + QLatin1String(kind.name));
        const QList<UnwritableCharacter> found = FindUnwritableCharacters(lines, 10);
        if (c.fits) {
            EXPECT_TRUE(found.isEmpty());
            ASSERT_EQ(kind.exporter(vars, fields, fields, TextEncoding::Cp932), 0);
            const QByteArray bytes = TempDir::read(vars.strExportPath);
            EXPECT_EQ(bytes, joined(lines, TextEncoding::Cp932));
            EXPECT_EQ(bytes.count(c.html), 2);
        } else {
            ASSERT_EQ(found.size(), 1);
            // Lines are counted from 1, so the character is first reported on the title's line: 5
            // in the text export, 2 in the CSV rows.
            EXPECT_EQ(found[0].line, kind.utf8Start.isEmpty() ? 5 : 2);
            EXPECT_EQ(kind.exporter(vars, fields, fields, TextEncoding::Cp932), -1);
            EXPECT_EQ(fields.statusText, QStringLiteral("書き出しエラー"));
            EXPECT_FALSE(QFile::exists(vars.strExportPath));
        }
        // UTF-8 must succeed even after a failed code page 932 attempt, writing the byte-order
        // mark (CSV only) followed by the joined lines.
        ASSERT_EQ(kind.exporter(vars, fields, fields, TextEncoding::Utf8), 0);
        EXPECT_EQ(TempDir::read(vars.strExportPath),
                  kind.utf8Start + joined(lines, TextEncoding::Utf8));
    }
}

INSTANTIATE_TEST_SUITE_P(Export, ExportCharacters, ::testing::ValuesIn(characterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindUnwritableCharacters, NamesEachCharacterOnceWithTheLineItFirstStandsOn)
{
    const QStringList lines = {
        QStringLiteral("日本語\u301C①"),           QStringLiteral("a\r\nb😀\rc\nd𠮷"), QString(),
        QStringLiteral("か\u3099 😀 葛\U000E0100"), QStringLiteral("\uFFFD"),
    };
    const QList<UnwritableCharacter> found = FindUnwritableCharacters(lines, 10);
    ASSERT_EQ(found.size(), 5);
    const struct {
        QString character;
        QList<char32_t> codePoints;
        int line;
    } expected[] = {
        {QStringLiteral("😀"), {0x1F600}, 3},       {QStringLiteral("𠮷"), {0x20BB7}, 5},
        {QStringLiteral("か\u3099"), {0x3099}, 7}, {QStringLiteral("葛\U000E0100"), {0xE0100}, 7},
        {QStringLiteral("\uFFFD"), {0xFFFD}, 8},
    };
    for (qsizetype i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].character, expected[i].character) << i;
        EXPECT_EQ(found[i].codePoints, expected[i].codePoints) << i;
        EXPECT_EQ(found[i].line, expected[i].line) << i;
    }

    // The first few only.
    const QList<UnwritableCharacter> first = FindUnwritableCharacters(lines, 2);
    // A limit of 2 keeps the first two in order of first appearance.
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[1].character, QStringLiteral("𠮷"));
    // Every character here has a place in code page 932, so none is reported.
    EXPECT_TRUE(FindUnwritableCharacters({QStringLiteral("～\u2212①")}, 10).isEmpty());
}

} // namespace
