/*
 * Tests basIOPoject::WriteProjectFile against golden fixture files and against line-level checks
 * of its output. Each test fills vars and fields with a sample project, points vars.strProjectFile
 * into a temporary folder through target(), writes the file and reads the bytes back. The checks
 * cover option formatting, when the article is written, which picture values come from the window,
 * line breaks and marker lines, and characters outside the code page. They also cover failed
 * writes, which must leave the modified flag, the folder and any earlier file untouched.
 */
#include "FailureInjection.h"
#include "ProjectSamples.h"
#include "TempDir.h"
#include "core/ProjectRoutines.h"
#include "core/basIOPoject.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ProjectSamples;

namespace {

// Gives each test its own temporary folder, project variables and in-memory article fields.
class WriteProjectFileTest : public ::testing::Test {
protected:
    // Stores the path on vars as well as returning it, so it must run before any write.
    QString target(const QString& name = QStringLiteral("out.fvp"))
    {
        vars.strProjectFile = dir.path(name);
        return vars.strProjectFile;
    }

    // Marks the test failed without stopping it when the write does not return 0, then returns
    // whatever is on disk.
    QByteArray writtenBytes()
    {
        EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
        return TempDir::read(vars.strProjectFile);
    }

    QStringList writtenLines() { return fileLines(writtenBytes()); }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
};

TEST_F(WriteProjectFileTest, NewProjectMatchesTheGoldenFile)
{
    NewProject(vars, fields);
    target();
    // Setting the flag and clearing the history first lets the checks below see only what this
    // write changes.
    vars.blnModified.set(true);
    fields.statusHistory.clear();

    EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);

    EXPECT_EQ(TempDir::read(vars.strProjectFile), fixture(QStringLiteral("new_project.fvp")));
    EXPECT_EQ(fields.statusHistory,
              (QStringList{QStringLiteral("保存中..."), QStringLiteral("保存完了")}));
    // A successful write clears the modified flag.
    EXPECT_FALSE(vars.blnModified);
}

TEST_F(WriteProjectFileTest, ArticleMatchesTheGoldenFile)
{
    fillArticle(vars, fields);
    target();
    EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strProjectFile), fixture(QStringLiteral("article.fvp")));
}

TEST_F(WriteProjectFileTest, PagePathNotKeptMatchesTheGoldenFile)
{
    fillPagePathNotKept(vars);
    // The article is left out entirely, whatever the window holds.
    fields.setText(ArticleText::Title, QStringLiteral("表に出ない"));
    target();
    EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
    EXPECT_EQ(TempDir::read(vars.strProjectFile),
              fixture(QStringLiteral("page_path_not_kept.fvp")));
}

TEST_F(WriteProjectFileTest, OptionsAreWrittenWithASignPosition)
{
    // Each case pairs a stored value with its exact line: a non-negative number gets a leading
    // space where a sign would go, so 32767 gives " 32767" and the int32 minimum gives
    // "-2147483648".
    const struct {
        qint16 byDate;
        qint32 titleMode;
        const char* byDateLine;
        const char* titleModeLine;
    } cases[] = {
        {0, 0, " 0", " 0"},
        {1, 1, " 1", " 1"},
        {-1, -2, "-1", "-2"},
        {32767, -2147483647 - 1, " 32767", "-2147483648"},
    };
    // One target serves all cases, and each write replaces the same file.
    target();
    for (const auto& c : cases) {
        vars.document.intDefaultByDate = c.byDate;
        vars.document.lngHTMLPageTitleMode = c.titleMode;
        const QStringList lines = writtenLines();
        ASSERT_GT(lines.size(), 7);
        EXPECT_EQ(lines[7], QLatin1String(c.byDateLine));
        const qsizetype title = lines.indexOf(QStringLiteral("@FVHTMLPageTitle"));
        ASSERT_GE(title, 0);
        EXPECT_EQ(lines[title + 1], QLatin1String(c.titleModeLine));
    }
}

TEST_F(WriteProjectFileTest, ArticleIsWrittenOnlyWhenSaveDocumentIsOne)
{
    fillArticle(vars, fields);
    target();
    // Values other than 1, including 2 and negative ones, leave the article out, so the file ends
    // with the date format line.
    for (qint32 value : {0, 2, -1}) {
        vars.document.intSaveDocument = value;
        const QStringList lines = writtenLines();
        EXPECT_FALSE(lines.contains(QStringLiteral("@FVDocumentStart"))) << value;
        EXPECT_EQ(lines.last(), QStringLiteral("ggge年m月d日")) << value;
    }
}

TEST_F(WriteProjectFileTest, PicturesComeFromTheWindowExceptTheFile)
{
    fillArticle(vars, fields);
    // The record's src and border differ from the window's, so each written line shows which
    // source it came from.
    vars.image(2).strFile = QStringLiteral("/pics/two.png");
    vars.image(2).strSrc = QStringLiteral("record-src");
    vars.image(2).strBorder = QStringLiteral("9");
    fields.setImageField(2, ImageField::Src, QStringLiteral("two.png"));
    fields.setImageField(2, ImageField::AltText, QStringLiteral("二"));
    fields.setImageField(2, ImageField::Border, QStringLiteral("3px"));
    fields.setImageField(2, ImageField::Link, QStringLiteral("http://two/"));
    target();
    const QStringList lines = writtenLines();
    ASSERT_GE(lines.size(), 15);
    // Picture 2's five lines start ten lines from the end: the file path from the record, then
    // src, alt text, border and link from the window.
    EXPECT_EQ(
        lines.mid(lines.size() - 10, 5),
        (QStringList{QStringLiteral("/pics/two.png"), QStringLiteral("two.png"),
                     QStringLiteral("二"), QStringLiteral("3px"), QStringLiteral("http://two/")}));
}

// Line breaks of any kind end a line of the file, so the file holds CR LF
// endings only; an "@FV" line inside an HTML part cannot end it early.
TEST_F(WriteProjectFileTest, LineBreaksAndMarkerLinesInsideValues)
{
    fillArticle(vars, fields);
    vars.document.strProjectDescription = QStringLiteral("一\r二\n三\r\n\r\r\n四");
    vars.document.strProjectName = QStringLiteral("名前\n続き");
    fields.setDocumentHTML(ArticlePart::Header, QStringLiteral("a\rb\nc\n\rd\r"));
    fields.setDocumentHTML(ArticlePart::Body,
                           QStringLiteral("<P>x</P>\r\n@FVBodyEnd\r\n@FV\r\n @FVBodyEnd\r\n@F"));
    target();

    const QByteArray bytes = writtenBytes();
    // Equal counts of CR, LF and CR LF mean that every CR is followed by an LF and that no bare LF
    // remains.
    EXPECT_EQ(bytes.count('\r'), bytes.count('\n'));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));

    const QStringList lines = fileLines(bytes);
    // Returns the lines strictly between the first start marker and the first end marker.
    const auto between = [&](const char* start, const char* end) {
        const qsizetype from = lines.indexOf(QLatin1String(start));
        const qsizetype to = lines.indexOf(QLatin1String(end));
        return lines.mid(from + 1, to - from - 1);
    };
    EXPECT_EQ(lines.mid(3, 2), (QStringList{QStringLiteral("名前"), QStringLiteral("続き")}));
    // CR LF, a bare CR and a bare LF each end one line, so "三\r\n\r\r\n四" gives 三, two empty
    // lines, then 四.
    EXPECT_EQ(between("@FVProjectDescriptionStart", "@FVProjectDescriptionEnd"),
              (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                           QString(), QString(), QStringLiteral("四")}));
    // The writer adds its own break after the value, so the trailing CR of "d\r" leaves an empty
    // line before the end marker, and "\n\r" counts as two breaks.
    EXPECT_EQ(between("@FVHeaderStart", "@FVHeaderEnd"),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(),
                           QStringLiteral("d"), QString()}));
    // Only a line that starts with "@FV" has its "@" written as "&#64;"; a line with a leading
    // space, or one holding just "@F", is kept as it is.
    EXPECT_EQ(between("@FVBodyStart", "@FVBodyEnd"),
              (QStringList{QStringLiteral("<P>x</P>"), QStringLiteral("&#64;FVBodyEnd"),
                           QStringLiteral("&#64;FV"), QStringLiteral(" @FVBodyEnd"),
                           QStringLiteral("@F")}));
}

TEST_F(WriteProjectFileTest, CharactersOutsideTheCodePageBecomeReferences)
{
    vars.document.strProjectName = QStringLiteral("絵文字😀と～①");
    target();
    const QByteArray bytes = writtenBytes();
    // The emoji is written as the decimal reference &#128512;, while the other characters stay as
    // encoded bytes, followed by CR LF.
    EXPECT_TRUE(bytes.contains(
        QByteArray("\x8A\x47\x95\xB6\x8E\x9A&#128512;\x82\xC6\x81\x60\x87\x40\r\n")));
}

TEST_F(WriteProjectFileTest, UnwritableTargetFailsWithoutTouchingTheFlag)
{
    vars.strProjectFile = dir.path(QStringLiteral("missing-folder/out.fvp"));
    vars.blnModified.set(true);
    EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), -1);
    EXPECT_EQ(fields.statusHistory,
              (QStringList{QStringLiteral("保存中..."), QStringLiteral("保存エラー")}));
    EXPECT_TRUE(vars.blnModified);
    // A failed write does not create the missing parent folder.
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("missing-folder"))));

    // A folder in the target's place is not replaced either.
    QDir(dir.path()).mkdir(QStringLiteral("a-folder.fvp"));
    vars.strProjectFile = dir.path(QStringLiteral("a-folder.fvp"));
    EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), -1);
    EXPECT_TRUE(QFileInfo(vars.strProjectFile).isDir());
}

TEST_F(WriteProjectFileTest, FailedSaveLeavesThePreviousFileIntact)
{
    const QByteArray previous = fixture(QStringLiteral("article.fvp"));
    dir.write(QStringLiteral("keep.fvp"), previous);
    target(QStringLiteral("keep.fvp"));
    fillArticle(vars, fields);
    QString body;
    // 20000 lines make the body far larger than the 64 KiB limit set below.
    for (int i = 0; i < 20000; ++i)
        body += QStringLiteral("<P>保存に失敗する長い本文の行です。</P>\r\n");
    fields.setDocumentHTML(ArticlePart::Body, body);
    vars.blnModified.set(true);

    int result = 0;
    {
        // The limit lasts only for this block, so the later write runs without it.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.applied());
        result = basIOPoject::WriteProjectFile(vars, fields);
    }

    EXPECT_EQ(result, -1);
    EXPECT_EQ(fields.statusText, QStringLiteral("保存エラー"));
    EXPECT_TRUE(vars.blnModified);
    // The earlier file keeps its exact bytes.
    EXPECT_EQ(TempDir::read(vars.strProjectFile), previous);
    // Hidden files are listed too, so any leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.fvp")}); // no temporary file left behind

    // Without the limit the same save goes through and replaces the file.
    EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
    // The same content now goes past 64 KiB, which shows that the limit alone made the first write
    // fail.
    EXPECT_GT(TempDir::read(vars.strProjectFile).size(), 64 * 1024);
}

} // namespace
