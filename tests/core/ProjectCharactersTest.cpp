// Characters that code page 932 holds only as a best-fit pair, or not at all,
// in the project file: written without loss and read back.
#include "CharacterCases.h"
#include "ProjectSamples.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "core/ProjectFieldText.h"
#include "core/basIOPoject.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <random>

using namespace ProjectSamples;

namespace {

// Wraps text in one paragraph, the form in which each rich-text part is set and compared.
QString paragraph(const QString& text)
{
    return QStringLiteral("<P>") + text + QStringLiteral("</P>");
}

// Runs once per CharacterCase, and each run gets its own temporary folder.
class ProjectCharacters : public ::testing::TestWithParam<CharacterCase> {
protected:
    TempDir dir;
};

// Every plain field and every rich-text part holds the text; the file holds
// the field's bytes on a line of their own and the part's HTML bytes.
TEST_P(ProjectCharacters, SurviveASaveAndAnOpen)
{
    const CharacterCase& c = GetParam();
    basVariables vars;
    MemoryArticleFields fields;
    fillArticle(vars, fields);
    ProjectDocument& doc = vars.document;
    // Every plain document field gets the case's text. The description holds it on two lines, so a
    // line break between two such texts must survive too.
    doc.strProjectName = c.text;
    doc.strProjectDescription = c.text + QStringLiteral("\r\n") + c.text;
    doc.strSecTitle = c.text;
    doc.strHTMLTemplatePath = c.text;
    doc.strHTMLPagePath = c.text;
    doc.strTitlePrefix = c.text;
    doc.strHTMLPageTitle = c.text;
    // Two author entries, each written on its own line.
    doc.strWrittenByList = {c.text, c.text};
    doc.strDateFormat = c.text;
    for (ArticleText field : {ArticleText::Date, ArticleText::DateUpdated, ArticleText::Title,
                              ArticleText::SubTitle, ArticleText::WrittenBy})
        fields.setText(field, c.text);
    for (ArticlePart part : {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer})
        fields.setDocumentHTML(part, paragraph(c.text));
    // Picture 2's file is set in vars, and its alt text and link in the fields.
    vars.image(2).strFile = c.text;
    fields.setImageField(2, ImageField::AltText, c.text);
    fields.setImageField(2, ImageField::Link, c.text);
    vars.strProjectFile = dir.path(QStringLiteral("chars.fvp"));
    ASSERT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);

    const QByteArray bytes = TempDir::read(vars.strProjectFile);
    // Nineteen lines hold the field bytes: eleven from the document (the description and the
    // author list give two each), five article texts and three picture values. QByteArray::count
    // also counts overlapping hits, so adjacent lines such as the two description lines are both
    // found.
    EXPECT_EQ(bytes.count(QByteArray("\r\n" + c.field + "\r\n")), 19) << bytes.constData();
    // Each of the three parts holds c.html, the case's HTML bytes, as its single paragraph line.
    EXPECT_EQ(bytes.count(QByteArray("\r\n<P>" + c.html + "</P>\r\n")), 3) << bytes.constData();

    basVariables read;
    MemoryArticleFields readFields;
    read.strProjectFile = vars.strProjectFile;
    ScriptedMessageBoxes messages;
    ASSERT_EQ(basIOPoject::ReadProjectFile(read, readFields, messages), 0);
    const ProjectDocument& back = read.document;
    // c.readBack is what the case expects to get back, which need not equal c.text.
    EXPECT_EQ(back.strProjectName, c.readBack);
    EXPECT_EQ(back.strProjectDescription, c.readBack + QStringLiteral("\r\n") + c.readBack);
    EXPECT_EQ(back.strSecTitle, c.readBack);
    EXPECT_EQ(back.strHTMLTemplatePath, c.readBack);
    EXPECT_EQ(back.strHTMLPagePath, c.readBack);
    EXPECT_EQ(back.strTitlePrefix, c.readBack);
    EXPECT_EQ(back.strHTMLPageTitle, c.readBack);
    EXPECT_EQ(back.strWrittenByList, (QStringList{c.readBack, c.readBack}));
    // The author combo in the fields gets the same list as the document.
    EXPECT_EQ(readFields.authorList, (QStringList{c.readBack, c.readBack}));
    EXPECT_EQ(back.strDateFormat, c.readBack);
    for (ArticleText field : {ArticleText::Date, ArticleText::DateUpdated, ArticleText::Title,
                              ArticleText::SubTitle, ArticleText::WrittenBy})
        EXPECT_EQ(readFields.text(field), c.readBack) << int(field);
    // The parts are HTML: a reference there means its character.
    for (ArticlePart part : {ArticlePart::Header, ArticlePart::Body, ArticlePart::Footer})
        EXPECT_EQ(readFields.documentHTML(part), paragraph(decodeText(c.html, TextEncoding::Cp932)))
            << int(part);
    EXPECT_EQ(read.image(2).strFile, c.readBack);
    EXPECT_EQ(read.image(2).strAltText, c.readBack);
    EXPECT_EQ(read.image(2).strLink, c.readBack);
}

// Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(basIOPoject, ProjectCharacters, ::testing::ValuesIn(characterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// One typed value and the exact line it must become, compared before code page encoding.
struct FieldCase {
    const char* name;
    QString value;
    QString line; // as written, before encoding

    // Lets gtest name a failing case by its name alone.
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

class FieldText : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldText, IsWrittenSoThatReadingGivesItBack)
{
    const FieldCase& c = GetParam();
    // Writing must give the exact line, and reading that line must give the typed value back. The
    // line must also hold only what code page 932 holds.
    EXPECT_EQ(FieldToFileText(c.value), c.line);
    EXPECT_EQ(FieldFromFileText(c.line), c.value);
    EXPECT_TRUE(fitsCp932(c.line));
}

// Characters the code page lacks become decimal references; each emoji, for example, becomes
// &#128512;. Typed text that reading would turn into a character has its ampersand written as
// &#38;, as with &#0128512;. Typed references that reading leaves alone are written unchanged: one
// without a semicolon, one in hex, one beyond Unicode, and one to a best-fit character.
INSTANTIATE_TEST_SUITE_P(
    ProjectFieldText, FieldText,
    ::testing::Values(
        FieldCase{"plain", QStringLiteral("桜 & 梅 ①～"), QStringLiteral("桜 & 梅 ①～")},
        FieldCase{"best_fit_pair_stays_a_character", QStringLiteral("\u301C"),
                  QStringLiteral("\u301C")},
        FieldCase{"two_emoji_and_text", QStringLiteral("😀a😀"),
                  QStringLiteral("&#128512;a&#128512;")},
        FieldCase{"accent", QStringLiteral("café"), QStringLiteral("caf&#233;")},
        FieldCase{"lone_surrogate", QString(QChar(0xD83D)) + QLatin1Char('x'),
                  QStringLiteral("&#55357;x")},
        FieldCase{"reference_without_semicolon", QStringLiteral("&#128512"),
                  QStringLiteral("&#128512")},
        FieldCase{"hexadecimal_reference", QStringLiteral("&#x1F600;"),
                  QStringLiteral("&#x1F600;")},
        FieldCase{"reference_beyond_unicode", QStringLiteral("&#1114112;"),
                  QStringLiteral("&#1114112;")},
        FieldCase{"reference_with_a_leading_zero", QStringLiteral("&#0128512;"),
                  QStringLiteral("&#38;#0128512;")},
        FieldCase{"reference_to_a_best_fit_pair", QStringLiteral("&#12316;"),
                  QStringLiteral("&#12316;")},
        FieldCase{"ampersand_reference_alone", QStringLiteral("&#38;"), QStringLiteral("&#38;")},
        FieldCase{"ampersand_reference_before_an_emoji", QStringLiteral("&#38;😀"),
                  QStringLiteral("&#38;&#128512;")},
        FieldCase{"typed_reference_after_an_emoji", QStringLiteral("😀&#128512;"),
                  QStringLiteral("&#128512;&#38;#128512;")},
        FieldCase{"ampersand_hash_before_an_emoji", QStringLiteral("&#😀"),
                  QStringLiteral("&#&#128512;")}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading turns back only a reference to a character the code page lacks, and &#38; only where a #
// follows it. &#65;, &#12354; and a number beyond Unicode stay as written.
TEST(FieldText, ReadingTurnsBackOnlyReferencesTheCodePageCannotHold)
{
    // Lines another program may have written.
    EXPECT_EQ(FieldFromFileText(QStringLiteral("&#65;&#12354;&#128512;")),
              QStringLiteral("&#65;&#12354;😀"));
    EXPECT_EQ(FieldFromFileText(QStringLiteral("&#38;x &#38;#65;")),
              QStringLiteral("&#38;x &#65;"));
    EXPECT_EQ(FieldFromFileText(QStringLiteral("&#12345678;")), QStringLiteral("&#12345678;"));
}

// Random text from the pieces references are made of: whatever was typed
// comes back, and the line holds only what the code page holds.
TEST(FieldText, AnyMixOfReferencePiecesComesBack)
{
    // The pieces mix partial and whole references with characters the code page lacks, best-fit
    // characters and a lone low surrogate, so random joins form many near-references.
    const QString pieces[] = {
        QStringLiteral("&"),      QStringLiteral("#"),        QStringLiteral(";"),
        QStringLiteral("38"),     QStringLiteral("3"),        QStringLiteral("128512"),
        QStringLiteral("65"),     QStringLiteral("x"),        QStringLiteral("😀"),
        QStringLiteral("\u301C"), QStringLiteral("～"),       QString(QChar(0xDC00)),
        QStringLiteral("&#38;"),  QStringLiteral("&#128512;")};
    // A fixed seed draws the same 20,000 values each run, so a failure repeats.
    std::mt19937 random(932);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    // Values run from zero to twelve pieces, and zero gives the empty value.
    std::uniform_int_distribution<int> length(0, 12);
    for (int round = 0; round < 20000; ++round) {
        QString value;
        for (int n = length(random); n > 0; --n)
            value += pieces[piece(random)];
        const QString line = FieldToFileText(value);
        // ASSERT stops at the first failing value and prints its written line.
        ASSERT_EQ(FieldFromFileText(line), value) << line.toStdString();
        ASSERT_TRUE(fitsCp932(line)) << line.toStdString();
    }
}

} // namespace
