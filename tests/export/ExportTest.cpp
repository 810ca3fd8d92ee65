#include "core/MemoryArticleFields.h"
#include "export/basExportAsCSV.h"
#include "export/basExportAsText.h"

#include "FailureInjection.h"
#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char* name)
{
    return TempDir::read(QStringLiteral(FOLVANE_FIXTURES_DIR "/export/") + QString::fromUtf8(name));
}

class Export : public ::testing::Test {
protected:
    Export()
    {
        vars.document.setDefaultSectionNames();
        vars.document.strProjectName = QStringLiteral("新規プロジェクト");
    }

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
    EXPECT_EQ(basExportAsText::ExportAsText(vars, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strExportPath), fixture("empty.txt"));
    EXPECT_EQ(fields.statusHistory,
              QStringList({QStringLiteral("書き出し中..."), QStringLiteral("書き出し完了")}));
}

TEST_F(Export, TextOfAFilledArticleMatchesTheGoldenFile)
{
    fillArticle();
    vars.strExportPath = dir.path(QStringLiteral("out.txt"));
    EXPECT_EQ(basExportAsText::ExportAsText(vars, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strExportPath), fixture("filled.txt"));
}

TEST_F(Export, CsvOfAnEmptyArticleMatchesTheGoldenFile)
{
    vars.strExportPath = dir.path(QStringLiteral("out.csv"));
    EXPECT_EQ(basExportAsCSV::ExportAsCSV(vars, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strExportPath), fixture("empty.csv"));
}

TEST_F(Export, CsvOfAFilledArticleQuotesOnlyWhatNeedsIt)
{
    fillArticle();
    fields.setText(ArticleText::Title, QStringLiteral("桜 \"満開\", 春"));
    vars.strBodyText =
        basExportAsCSV::CsvPartText(QStringLiteral("一段落目\r\n二段落目\r\n\r\n三段落目"));
    vars.strExportPath = dir.path(QStringLiteral("out.csv"));
    EXPECT_EQ(basExportAsCSV::ExportAsCSV(vars, fields), 0);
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
    for (const auto& c : cases)
        EXPECT_EQ(basExportAsCSV::CsvField(QString::fromUtf8(c.value)), QString::fromUtf8(c.field))
            << c.value;
}

TEST(CsvPartText, EveryCrLfBecomesOneSpace)
{
    EXPECT_EQ(basExportAsCSV::CsvPartText(QStringLiteral("a\r\nb\r\n\r\nc")),
              QStringLiteral("a b  c"));
    EXPECT_EQ(basExportAsCSV::CsvPartText(QStringLiteral("a\rb\nc")), QStringLiteral("a\rb\nc"));
}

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
        EXPECT_EQ(exporter(vars, fields), -1);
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
        ReadOnlyFolder readOnly(dir.path());
        ASSERT_TRUE(readOnly.applied());
        result = basExportAsText::ExportAsText(vars, fields);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(TempDir::read(previous), QByteArray("previous\r\n"));
}

} // namespace
