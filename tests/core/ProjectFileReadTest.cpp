/*
 * Tests ReadProjectFile and CheckProjectFile on golden fixtures, on files built from line lists,
 * and on cut, damaged, binary and unreadable files. ReadProjectFileTest opens files the way the
 * Open command does: it empties the name and description and clears the article before each read,
 * and gives each written file a fresh name. Reader tests cover how blocks are joined, how markers
 * and numbers are read, when events are processed, and what a read keeps when the file ends early.
 * CheckProjectFileTest passes each header case through the checker and then the reader, which must
 * refuse the same files with the same messages and leave the document as it was.
 */
#include "FailureInjection.h"
#include "ProjectSamples.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "core/ProjectRoutines.h"
#include "core/basIOPoject.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

using namespace ProjectSamples;

namespace {

// Texts the checker and reader show in message boxes and on the status line, compared exactly.
const QString kNotOurs = QStringLiteral("このファイルはFolvaneのものではありません。");
const QString kNewer = QStringLiteral("このファイルは新バージョンのFolvaneで作成されています。");
const QString kReading = QStringLiteral("読み込み中...");
const QString kRead = QStringLiteral("読み込み完了");
const QString kReadError = QStringLiteral("読み込みエラー");

// Holds the state one read touches; tests reuse it across several opens within one test.
class ReadProjectFileTest : public ::testing::Test {
protected:
    // Opens a file as the Open command does: name and description emptied,
    // the article cleared, then the read.
    int open(const QString& path)
    {
        vars.strProjectFile = path;
        vars.document.strProjectName.clear();
        vars.document.strProjectDescription.clear();
        // ClearArticle resets the article fields first, so any field the file does not set shows
        // the cleared value.
        ClearArticle(vars, fields);
        // Reset so the status and event checks see only this read.
        fields.statusHistory.clear();
        fields.processEventsCalls = 0;
        return basIOPoject::ReadProjectFile(vars, fields, messages);
    }

    // A fresh name each time: rewriting one file makes the file system flush it.
    int openBytes(const QByteArray& bytes)
    {
        // Files are named p1.fvp, p2.fvp and so on, in the order the test writes them.
        return open(dir.write(QStringLiteral("p%1.fvp").arg(++m_files), bytes));
    }
    int openLines(const QStringList& lines) { return openBytes(projectBytes(lines)); }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
    ScriptedMessageBoxes messages;

private:
    // Count of files written so far, giving each new file its number.
    int m_files = 0;
};

TEST_F(ReadProjectFileTest, ReadsTheArticleGoldenFile)
{
    ASSERT_EQ(open(fixturePath(QStringLiteral("article.fvp"))), 0);
    // Exactly two status texts, reading and then done, with nothing in between.
    EXPECT_EQ(fields.statusHistory, (QStringList{kReading, kRead}));

    basVariables expectedVars;
    MemoryArticleFields expectedFields;
    // The fixture must match what fillArticle builds, so the same data serves both as read target
    // and as write source.
    fillArticle(expectedVars, expectedFields);
    const ProjectDocument& doc = vars.document;
    const ProjectDocument& want = expectedVars.document;
    EXPECT_EQ(doc.strProjectName, want.strProjectName);
    EXPECT_EQ(doc.strProjectDescription, want.strProjectDescription);
    for (SectionIndex section : kAllSections)
        EXPECT_EQ(doc.sectionName(section), want.sectionName(section)) << int(section);
    EXPECT_EQ(doc.intDefaultByDate, 0);
    EXPECT_EQ(doc.strHTMLTemplatePath, want.strHTMLTemplatePath);
    EXPECT_EQ(doc.intSaveHTMLFilePath, 1);
    EXPECT_EQ(doc.strHTMLPagePath, want.strHTMLPagePath);
    EXPECT_EQ(doc.lngHTMLPageTitleMode, 1);
    EXPECT_EQ(doc.strTitlePrefix, want.strTitlePrefix);
    EXPECT_EQ(doc.strHTMLPageTitle, want.strHTMLPageTitle);
    EXPECT_EQ(doc.strTitleSuffix, want.strTitleSuffix);
    EXPECT_EQ(doc.strWrittenByList, want.strWrittenByList);
    // The author list also fills the author combo in the fields.
    EXPECT_EQ(fields.authorList, want.strWrittenByList);
    EXPECT_EQ(doc.strDateFormat, want.strDateFormat);
    EXPECT_EQ(doc.intSaveDocument, 1);

    EXPECT_EQ(fields.texts, expectedFields.texts);
    EXPECT_EQ(fields.documents, expectedFields.documents); // the body keeps its final CR LF
    // Picture values stay in vars after the read; the link keeps its commas and quotes whole.
    EXPECT_EQ(vars.image(1).strFile, QStringLiteral("/home/user/site/img/sakura.jpg"));
    EXPECT_EQ(vars.image(1).strLink, QStringLiteral("http://example.com/?a=1,b=\"2\""));
    EXPECT_EQ(vars.image(1).strBorder, QStringLiteral("2"));
    EXPECT_EQ(vars.image(2).strFile, QString());
    EXPECT_EQ(vars.image(3).strSrc, QStringLiteral("img/logo.png"));
    // The pictures reach the window only through LoadImageSlots.
    EXPECT_EQ(fields.imageField(1, ImageField::Src), QString());
    // A readable file of the current version opens without any message.
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ReadProjectFileTest, RoundTripGivesIdenticalBytes)
{
    // Each fixture, once read, given its pictures and written back, must give the same bytes. vars
    // and fields start fresh for each fixture so one cannot leak into the next.
    for (const char* name : {"new_project.fvp", "article.fvp", "page_path_not_kept.fvp"}) {
        const QString fixtureName = QLatin1String(name);
        vars = basVariables();
        fields = MemoryArticleFields();
        ASSERT_EQ(open(fixturePath(fixtureName)), 0) << name;
        // Puts the read pictures into the fields, as after an Open, before the save.
        LoadImageSlots(vars, fields);
        vars.strProjectFile = dir.path(fixtureName);
        ASSERT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0) << name;
        EXPECT_EQ(TempDir::read(vars.strProjectFile), fixture(fixtureName)) << name;
    }
}

TEST_F(ReadProjectFileTest, FileWithoutArticleLeavesTheClearedFields)
{
    // These values stand for what a previously open project left behind.
    vars.document.intSaveDocument = 1; // from the project open before
    fields.setText(ArticleText::WrittenBy, QStringLiteral("前の筆者"));
    vars.document.strHTMLPagePath = QStringLiteral("/old/page.html");
    ASSERT_EQ(open(fixturePath(QStringLiteral("page_path_not_kept.fvp"))), 0);

    // This fixture has no article block, so intSaveDocument keeps its previous 1. Its page path
    // setting is 0, which empties the path.
    EXPECT_EQ(vars.document.intSaveDocument, 1);
    EXPECT_EQ(vars.document.intSaveHTMLFilePath, 0);
    EXPECT_EQ(vars.document.strHTMLPagePath, QString());
    EXPECT_EQ(vars.document.lngHTMLPageTitleMode, 0);
    EXPECT_EQ(vars.document.strHTMLPageTitle, QStringLiteral("お知らせ"));
    // The title shows ClearArticle's empty value and the author keeps the earlier text, since
    // ClearArticle leaves it and no article is read. With no part read, no events are processed.
    EXPECT_EQ(fields.text(ArticleText::Title), QString());
    EXPECT_EQ(fields.text(ArticleText::WrittenBy), QStringLiteral("前の筆者"));
    EXPECT_EQ(fields.documentHTML(ArticlePart::Body), MemoryArticleFields::emptyDocument());
    EXPECT_EQ(fields.authorList, QStringList{QStringLiteral("山田")});
    EXPECT_EQ(fields.processEventsCalls, 0);
}

TEST_F(ReadProjectFileTest, JoiningRuleDropsOnlyLeadingEmptyLines)
{
    // Leading empty lines are dropped and the rest are joined with CR LF, so "", "", "一", "", "
    // 二", "" give "一\r\n\r\n 二\r\n". Inner blank lines and leading spaces are kept.
    ASSERT_EQ(openLines({QStringLiteral("@FVProjectDescriptionStart"), QString(), QString(),
                         QStringLiteral("一"), QString(), QStringLiteral(" 二"), QString(),
                         QStringLiteral("@FVProjectDescriptionEnd")}),
              0);
    EXPECT_EQ(vars.document.strProjectDescription, QStringLiteral("一\r\n\r\n 二\r\n"));

    // A block of one empty line gives an empty description.
    ASSERT_EQ(openLines({QStringLiteral("@FVProjectDescriptionStart"), QString(),
                         QStringLiteral("@FVProjectDescriptionEnd")}),
              0);
    EXPECT_EQ(vars.document.strProjectDescription, QString());

    // The article block has " 1 " so the article is read, five empty lines for its texts, the
    // three parts, and the empty picture lines the reader needs after the article. The header's
    // "", "<P>", "" gives "<P>\r\n".
    ASSERT_EQ(openLines({QStringLiteral("@FVDocumentStart"),
                         QStringLiteral(" 1 "),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QStringLiteral("@FVHeaderStart"),
                         QString(),
                         QStringLiteral("<P>"),
                         QString(),
                         QStringLiteral("@FVHeaderEnd"),
                         QStringLiteral("@FVBodyStart"),
                         QStringLiteral("@FVBodyEnd"),
                         QStringLiteral("@FVFooterStart"),
                         QString(),
                         QStringLiteral("@FVFooterEnd"),
                         QStringLiteral("@FVDocumentEnd"),
                         QStringLiteral("@FVImageStart"),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString()}),
              0);
    EXPECT_EQ(fields.documentHTML(ArticlePart::Header), QStringLiteral("<P>\r\n"));
    EXPECT_EQ(fields.documentHTML(ArticlePart::Body), QString());
    EXPECT_EQ(fields.documentHTML(ArticlePart::Footer), QString());
}

TEST_F(ReadProjectFileTest, EndMarkerInsideAPartEndsItEarly)
{
    // The body holds "a", then @FVBodyEnd, then "b" and a second @FVBodyEnd. The first end marker
    // closes the body, and the read ends with -1.
    ASSERT_EQ(
        openLines({QStringLiteral("@FVDocumentStart"), QStringLiteral(" 1 "), QStringLiteral("d"),
                   QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("s"),
                   QStringLiteral("w"), QStringLiteral("@FVHeaderStart"), QStringLiteral("h"),
                   QStringLiteral("@FVHeaderEnd"), QStringLiteral("@FVBodyStart"),
                   QStringLiteral("a"), QStringLiteral("@FVBodyEnd"), QStringLiteral("b"),
                   QStringLiteral("@FVBodyEnd"), QStringLiteral("@FVFooterStart"),
                   QStringLiteral("f"), QStringLiteral("@FVFooterEnd")}),
        -1);
    EXPECT_EQ(fields.documentHTML(ArticlePart::Body), QStringLiteral("a"));
    // "b" was taken as the footer's start marker, the rest as the footer.
    EXPECT_EQ(fields.documentHTML(ArticlePart::Footer),
              QStringLiteral("@FVBodyEnd\r\n@FVFooterStart\r\nf"));
    // The file then ended where the picture lines should have been.
    EXPECT_EQ(fields.statusText, kReadError);
}

TEST_F(ReadProjectFileTest, MarkerLinesInPartsSurviveAWriteAndRead)
{
    // fillArticle makes the rest of the file whole; the body has lines that begin with end and
    // start markers.
    fillArticle(vars, fields);
    const QString body =
        QStringLiteral("<P>a</P>\r\n@FVBodyEnd\r\n@FVFooterEnd\r\n@FVDocumentStart\r\n<P>b</P>");
    fields.setDocumentHTML(ArticlePart::Body, body);
    vars.strProjectFile = dir.path(QStringLiteral("markers.fvp"));
    ASSERT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);

    const QString path = vars.strProjectFile;
    // A copy kept before open clears the fields.
    MemoryArticleFields expected = fields;
    ASSERT_EQ(open(path), 0);
    QString escaped = body;
    // The written file holds &#64;FV in place of @FV at the start of each body line, so no line
    // matches a marker, and reading keeps that form. The body's first line starts with <P>, so
    // "\n@FV" catches every marker line.
    escaped.replace(QStringLiteral("\n@FV"), QStringLiteral("\n&#64;FV"));
    EXPECT_EQ(fields.documentHTML(ArticlePart::Body), escaped);
    // The footer and the picture after the body come back unchanged, so no marker line cut the
    // body short.
    EXPECT_EQ(fields.documentHTML(ArticlePart::Footer), expected.documentHTML(ArticlePart::Footer));
    EXPECT_EQ(vars.image(1).strFile, QStringLiteral("/home/user/site/img/sakura.jpg"));
}

TEST_F(ReadProjectFileTest, LoneLineBreaksComeBackAsCrLf)
{
    // A lone CR, a lone LF and a CR LF in the header; intSaveDocument 1 makes the article part of
    // the file.
    fields.setDocumentHTML(ArticlePart::Header, QStringLiteral("a\rb\nc\r\nd"));
    vars.document.strProjectDescription = QStringLiteral("x\ny\rz");
    vars.document.intSaveDocument = 1;
    vars.strProjectFile = dir.path(QStringLiteral("breaks.fvp"));
    ASSERT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);

    ASSERT_EQ(open(vars.strProjectFile), 0);
    // Each lone break comes back as CR LF, in the header and the description alike.
    EXPECT_EQ(fields.documentHTML(ArticlePart::Header), QStringLiteral("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(vars.document.strProjectDescription, QStringLiteral("x\r\ny\r\nz"));
}

TEST_F(ReadProjectFileTest, MissingBlocksKeepTheirValuesAndTheLastBlockWins)
{
    // fillArticle first, so the test can tell blocks the file lacks from blocks it sets.
    fillArticle(vars, fields);
    const ProjectDocument before = vars.document;
    // Lines before the first marker are skipped. Markers match only in their exact case, so
    // @fvprojectname and the line after it are skipped too. @FVProjectName appears twice, and the
    // later value wins.
    ASSERT_EQ(openLines({QStringLiteral("ignored"), QStringLiteral("@FVDateFormat"),
                         QStringLiteral("yy/m/d"), QStringLiteral("@FVProjectName"),
                         QStringLiteral("一つ目"), QStringLiteral("@fvprojectname"),
                         QStringLiteral("小文字は印ではない"), QStringLiteral("@FVProjectName"),
                         QStringLiteral("二つ目")}),
              0);
    const ProjectDocument& doc = vars.document;
    EXPECT_EQ(doc.strProjectName, QStringLiteral("二つ目"));
    EXPECT_EQ(doc.strDateFormat, QStringLiteral("yy/m/d"));
    EXPECT_EQ(doc.strProjectDescription, QString()); // emptied by the caller
    EXPECT_EQ(doc.strSecTitle, before.strSecTitle);
    EXPECT_EQ(doc.intDefaultByDate, before.intDefaultByDate);
    EXPECT_EQ(doc.strHTMLTemplatePath, before.strHTMLTemplatePath);
    EXPECT_EQ(doc.strHTMLPagePath, before.strHTMLPagePath);
    EXPECT_EQ(doc.strTitlePrefix, before.strTitlePrefix);
    EXPECT_EQ(doc.strWrittenByList, before.strWrittenByList);
    EXPECT_EQ(doc.intSaveDocument, 1);
    // The author combo in the fields ends empty even though the document's list keeps its earlier
    // entries.
    EXPECT_TRUE(fields.authorList.isEmpty());
    EXPECT_EQ(doc.lngHTMLPageTitleMode, 1); // set by ClearArticle
    EXPECT_EQ(doc.strHTMLPageTitle, QString());
}

// An empty block gives a list of one empty entry but an empty combo. One empty line gives one
// empty entry in both. Names keep their order and their empty entry.
TEST_F(ReadProjectFileTest, AuthorsBlock)
{
    const struct {
        const char* name;
        QStringList lines;
        QStringList list;
        QStringList combo;
    } cases[] = {
        {"no lines", {}, {QString()}, {}},
        {"one empty line", {QString()}, {QString()}, {QString()}},
        {"names with an empty entry",
         {QStringLiteral("甲"), QString(), QStringLiteral("乙")},
         {QStringLiteral("甲"), QString(), QStringLiteral("乙")},
         {QStringLiteral("甲"), QString(), QStringLiteral("乙")}},
    };
    for (const auto& c : cases) {
        // Both lists start with "前", so each case shows the block replaces them rather than adding
        // to them.
        vars.document.strWrittenByList = {QStringLiteral("前")};
        fields.authorList = QStringList{QStringLiteral("前")};
        ASSERT_EQ(openLines(QStringList{QStringLiteral("@FVWrittenByStart")} + c.lines +
                            QStringList{QStringLiteral("@FVWrittenByEnd")}),
                  0)
            << c.name;
        EXPECT_EQ(vars.document.strWrittenByList, c.list) << c.name;
        EXPECT_EQ(fields.authorList, c.combo) << c.name;
    }
}

TEST_F(ReadProjectFileTest, PagePathIsReadOnlyWhenKept)
{
    // Set beforehand, so a kept path visibly replaces it.
    vars.document.strHTMLPagePath = QStringLiteral("/before.html");
    // " 1" means the path is kept, and the line after it is read as the path.
    ASSERT_EQ(openLines({QStringLiteral("@FVHTMLPagePath"), QStringLiteral(" 1"),
                         QStringLiteral("/kept.html")}),
              0);
    EXPECT_EQ(vars.document.strHTMLPagePath, QStringLiteral("/kept.html"));

    // With 0 the next line is left to the main loop, so a marker there counts.
    ASSERT_EQ(openLines({QStringLiteral("@FVHTMLPagePath"), QStringLiteral(" 0"),
                         QStringLiteral("@FVDateFormat"), QStringLiteral("d")}),
              0);
    // With 0 the path ends empty, not keeping the "/kept.html" that the first open set.
    EXPECT_EQ(vars.document.intSaveHTMLFilePath, 0);
    EXPECT_EQ(vars.document.strHTMLPagePath, QString());
    EXPECT_EQ(vars.document.strDateFormat, QStringLiteral("d"));
}

TEST_F(ReadProjectFileTest, NumbersAreRoundedHalfToEvenAndHeldInRange)
{
    const struct {
        QString line;
        qint16 byDate;
        qint32 titleMode;
    } cases[] = {
        {QStringLiteral(" 1"), 1, 1},
        {QStringLiteral("1 "), 1, 1},
        {QStringLiteral("-1"), -1, -1},
        {QStringLiteral("2.5"), 2, 2},
        {QStringLiteral("3.5"), 4, 4},
        {QStringLiteral("-0.5"), 0, 0},
        {QStringLiteral("0.51"), 1, 1},
        {QStringLiteral("1px"), 1, 1},
        {QStringLiteral("abc"), 0, 0},
        {QString(), 0, 0},
        {QStringLiteral("40000"), 32767, 40000},
        {QStringLiteral("-40000"), -32768, -40000},
        {QStringLiteral("99999999999"), 32767, 2147483647},
        {QString(400, QLatin1Char('9')), 32767, 2147483647},
        {QLatin1Char('-') + QString(400, QLatin1Char('9')), -32768, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // The number sits third in the section block and first in the page title block. "k" read
        // as the last section line and "s" read as the title suffix show that the number took
        // exactly one line, even at 400 digits.
        ASSERT_EQ(openLines({QStringLiteral("@FVSectionName"), QStringLiteral("a"),
                             QStringLiteral("b"), c.line, QStringLiteral("c"), QStringLiteral("d"),
                             QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"),
                             QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("j"),
                             QStringLiteral("k"), QStringLiteral("@FVHTMLPageTitle"), c.line,
                             QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("s")}),
                  0);
        // Messages show the case's line cut to 20 characters, so the 400-digit cases stay short.
        EXPECT_EQ(vars.document.intDefaultByDate, c.byDate) << c.line.left(20).toStdString();
        EXPECT_EQ(vars.document.lngHTMLPageTitleMode, c.titleMode) << c.line.left(20).toStdString();
        EXPECT_EQ(vars.document.strSecImage3, QStringLiteral("k"));
        EXPECT_EQ(vars.document.strTitleSuffix, QStringLiteral("s"));
    }
}

TEST_F(ReadProjectFileTest, ArticleIsReadOnlyWhenSaveDocumentIsOne)
{
    fields.setText(ArticleText::WrittenBy, QStringLiteral("前"));
    // " 0 " means the article is not read, so "2002/1/1" is then just a non-marker line and is
    // skipped. The @FVDateFormat after it is still read.
    ASSERT_EQ(openLines({QStringLiteral("@FVDocumentStart"), QStringLiteral(" 0 "),
                         QStringLiteral("2002/1/1"), QStringLiteral("@FVDateFormat"),
                         QStringLiteral("yy")}),
              0);
    EXPECT_EQ(vars.document.intSaveDocument, 0);
    // The date keeps ClearArticle's empty value, and the author keeps its earlier text.
    EXPECT_EQ(fields.text(ArticleText::Date), QString());
    EXPECT_EQ(fields.text(ArticleText::WrittenBy), QStringLiteral("前"));
    EXPECT_EQ(vars.document.strDateFormat, QStringLiteral("yy"));
}

TEST_F(ReadProjectFileTest, EventsAreProcessedBeforeEachPartAndAfterHeaderAndBodyLines)
{
    ASSERT_EQ(openLines({QStringLiteral("@FVDocumentStart"),
                         QStringLiteral(" 1 "),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QStringLiteral("@FVHeaderStart"),
                         QStringLiteral("h1"),
                         QStringLiteral("h2"),
                         QStringLiteral("@FVHeaderEnd"),
                         QStringLiteral("@FVBodyStart"),
                         QStringLiteral("b1"),
                         QString(),
                         QStringLiteral("b3"),
                         QStringLiteral("@FVBodyEnd"),
                         QStringLiteral("@FVFooterStart"),
                         QStringLiteral("f1"),
                         QStringLiteral("f2"),
                         QStringLiteral("f3"),
                         QStringLiteral("@FVFooterEnd"),
                         QStringLiteral("@FVDocumentEnd"),
                         QStringLiteral("@FVImageStart"),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString(),
                         QString()}),
              0);
    // One call comes before each of the three parts, one after each header line (two), and one
    // after each body line (three, the empty one included). Footer lines add none: 3 + 2 + 3 = 8.
    EXPECT_EQ(fields.processEventsCalls, 3 + 2 + 3);
}

TEST_F(ReadProjectFileTest, FileEndingInsideABlockKeepsWhatWasRead)
{
    // Default section names stand for the values left alone by a block the file ends inside.
    vars.document.setDefaultSectionNames();
    ASSERT_EQ(openLines({QStringLiteral("@FVProjectName"), QStringLiteral("名"),
                         QStringLiteral("@FVSectionName"), QStringLiteral("A"), QStringLiteral("B"),
                         QStringLiteral(" 0"), QStringLiteral("C")}),
              -1);
    // Running out of lines inside a block fails the read.
    EXPECT_EQ(fields.statusHistory, (QStringList{kReading, kReadError}));
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("名"));
    // Lines read before the end are kept: "B" as the second section line, " 0" as the by-date
    // number and "C" as the title. The subtitle keeps its default.
    EXPECT_EQ(vars.document.strSecDateUpdated, QStringLiteral("B"));
    EXPECT_EQ(vars.document.intDefaultByDate, 0);
    EXPECT_EQ(vars.document.strSecTitle, QStringLiteral("C"));
    EXPECT_EQ(vars.document.strSecSubTitle, QStringLiteral("サブタイトル"));

    ASSERT_EQ(openLines({QStringLiteral("@FVProjectDescriptionStart"), QStringLiteral("一"),
                         QStringLiteral("二")}),
              -1);
    // A description without its end marker keeps the lines read, joined with CR LF but with no
    // final break.
    EXPECT_EQ(vars.document.strProjectDescription, QStringLiteral("一\r\n二"));
}

TEST_F(ReadProjectFileTest, FileCutAnywhereNeverBreaksTheReader)
{
    // Accepts every notice, so a cut header that makes the reader show one does not stop the loop.
    messages.acceptAllNotices();
    const QByteArray whole = fixture(QStringLiteral("article.fvp"));
    // Offsets of the article block and of the body inside the fixture.
    const qsizetype articleStart = whole.indexOf("@FVDocumentStart");
    const qsizetype bodyStart = whole.indexOf("@FVBodyStart");
    ASSERT_GT(articleStart, 0);
    // Every prefix from zero bytes to the whole file, one byte longer each time.
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        const int result = openBytes(whole.left(length));
        ASSERT_TRUE(result == 0 || result == -1) << length;
        EXPECT_EQ(fields.statusText, result == 0 ? kRead : kReadError) << length;
        // Once the article's marker and its " 1" are whole, every shorter file
        // ends inside it; only the last LF may go, the CR still ends the line.
        if (length >= articleStart + qsizetype(qstrlen("@FVDocumentStart\r\n 1")) &&
            length < whole.size() - 1) {
            EXPECT_EQ(result, -1) << length;
        }
        if (length > bodyStart && length < whole.size()) {
            // Cut after the header: the texts and the header are in place.
            EXPECT_EQ(fields.text(ArticleText::WrittenBy), QStringLiteral("鈴木")) << length;
            EXPECT_TRUE(
                fields.documentHTML(ArticlePart::Header).contains(QStringLiteral("ヘッダー")))
                << length;
        }
    }
    // The whole file still reads after all the cuts.
    EXPECT_EQ(openBytes(whole), 0);
}

TEST_F(ReadProjectFileTest, DamagedBytesNeverBreakTheReader)
{
    messages.acceptAllNotices();
    const QByteArray whole = fixture(QStringLiteral("article.fvp"));
    // A fixed seed gives the same 300 damaged files on every run.
    std::mt19937 random(20020901);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = whole;
        // One to eight changes, each setting a random position to a random byte; positions may
        // repeat.
        const int changes = 1 + int(random() % 8);
        for (int i = 0; i < changes; ++i)
            damaged[qsizetype(random() % damaged.size())] = char(random() % 256);
        const int result = openBytes(damaged);
        // Any damage must end in success or in the error status, never in another result.
        ASSERT_TRUE(result == 0 || result == -1) << round;
        EXPECT_EQ(fields.statusText, result == 0 ? kRead : kReadError) << round;
    }
}

// ---- the header check --------------------------------------------------------

struct CheckCase {
    const char* name;
    QByteArray bytes;
    int check;
    QString message; // empty: none
};

// Reuses the reader fixture's folder, document, fields and message boxes, so each header case can
// also be read.
class CheckProjectFileTest : public ReadProjectFileTest {
protected:
    // Checks one file twice. CheckProjectFile runs with its own message boxes, and every message
    // it shows must be a warning. ReadProjectFile then runs and must refuse the same files with
    // the same messages.
    void expectCase(const CheckCase& c, const QString& path)
    {
        vars.strProjectFile = path;
        // Separate boxes keep the checker's messages apart from the reader's.
        ScriptedMessageBoxes checkMessages;
        checkMessages.acceptAllNotices();
        EXPECT_EQ(basIOPoject::CheckProjectFile(vars, checkMessages), c.check) << c.name;
        const QStringList shown = messageTexts(checkMessages);
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        for (const auto& call : checkMessages.calls)
            EXPECT_EQ(call.icon, MessageIcon::Warning) << c.name;

        // The reader refuses the same files, with the same messages and
        // without touching the document.
        messages.acceptAllNotices();
        messages.calls.clear();
        // A value that a refused read must leave in place.
        vars.document.strProjectName = QStringLiteral("前のまま");
        vars.strProjectFile = path;
        fields.statusHistory.clear();
        const int read = basIOPoject::ReadProjectFile(vars, fields, messages);
        // A file the check accepts must read with 0; any other check result means -1.
        EXPECT_EQ(read, c.check == 0 ? 0 : -1) << c.name;
        if (c.check != 0) {
            EXPECT_EQ(fields.statusHistory, (QStringList{kReading, kReadError})) << c.name;
            EXPECT_EQ(vars.document.strProjectName, QStringLiteral("前のまま")) << c.name;
            EXPECT_EQ(messageTexts(messages), shown) << c.name;
        }
    }

    // Message texts in the order they were shown.
    static QStringList messageTexts(const ScriptedMessageBoxes& boxes)
    {
        QStringList texts;
        for (const auto& call : boxes.calls)
            texts << call.text;
        return texts;
    }
};

// Result 0 means accepted. Result 1 (kNotOurs) means a first line other than the exact header
// marker. Result 2 (kNewer) means a version above 1.0. Result 3 means a missing or malformed
// version line and shows no message. A version is a plain decimal with an optional sign, an
// optional point and surrounding blanks; "1.0000001" already counts as newer, while an exponent, a
// comma, an inner blank or two points make it malformed. LF-only breaks and a version without a
// final break are accepted, but a byte-order mark or a trailing blank makes the first line
// foreign.
TEST_F(CheckProjectFileTest, HeaderAndVersionLines)
{
    // Builds a two-line file with CR LF after each line.
    const auto file = [](const char* first, const char* second) -> QByteArray {
        return QByteArray(first) + "\r\n" + second + "\r\n";
    };
    const CheckCase cases[] = {
        {"version 1.0", file("@FVFolvane", "1.0"), 0, {}},
        {"version 1", file("@FVFolvane", "1"), 0, {}},
        {"version 0.9", file("@FVFolvane", "0.9"), 0, {}},
        {"blanks around", file("@FVFolvane", "  1.0 "), 0, {}},
        {"point first", file("@FVFolvane", ".5"), 0, {}},
        {"point last", file("@FVFolvane", "1."), 0, {}},
        {"signs", file("@FVFolvane", "+1.00"), 0, {}},
        {"negative", file("@FVFolvane", "-3"), 0, {}},
        {"just above", file("@FVFolvane", "1.0000001"), 2, kNewer},
        {"only a point", file("@FVFolvane", "."), 3, {}},
        {"only a sign", file("@FVFolvane", "-"), 3, {}},
        {"two points", file("@FVFolvane", "1.0.0"), 3, {}},
        {"inner blank", file("@FVFolvane", "1 .0"), 3, {}},
        {"exponent", file("@FVFolvane", "1e0"), 3, {}},
        {"no line ends", QByteArray("@FVFolvane\n1.0"), 0, {}},
        {"version 1.5", file("@FVFolvane", "1.5"), 2, kNewer},
        {"version 2", file("@FVFolvane", " 2 "), 2, kNewer},
        {"version abc", file("@FVFolvane", "abc"), 3, {}},
        {"version 1,0", file("@FVFolvane", "1,0"), 3, {}},
        {"version 1.0a", file("@FVFolvane", "1.0a"), 3, {}},
        {"empty version", file("@FVFolvane", ""), 3, {}},
        {"only the first line", QByteArray("@FVFolvane\r\n"), 3, {}},
        {"empty file", QByteArray(), 3, {}},
        {"other case", file("@FVfolvane", "1.0"), 1, kNotOurs},
        {"trailing blank", file("@FVFolvane ", "1.0"), 1, kNotOurs},
        {"other program", file("@FVOther", "1.0"), 1, kNotOurs},
        {"UTF-8 byte-order mark", QByteArray("\xEF\xBB\xBF") + file("@FVFolvane", "1.0"), 1,
         kNotOurs},
        {"one line without end", QByteArray("@FVFolvane"), 3, {}},
    };
    // Each case overwrites check.fvp.
    for (const CheckCase& c : cases)
        expectCase(c, dir.write(QStringLiteral("check.fvp"), c.bytes));
}

TEST_F(CheckProjectFileTest, BinaryAndHugeFiles)
{
    // 64 KiB of varied bytes whose first line is not the header.
    QByteArray binary;
    for (int i = 0; i < 64 * 1024; ++i)
        binary += char((i * 7919) % 256);
    expectCase({"binary", binary, 1, kNotOurs}, dir.write(QStringLiteral("binary.fvp"), binary));

    // 50 MB with no line break at all must still end the check, with result 1.
    const QByteArray huge(50 * 1024 * 1024, 'x');
    expectCase({"one 50 MB line", {}, 1, kNotOurs}, dir.write(QStringLiteral("huge.fvp"), huge));

    // A valid first line followed by a 1 MB version made of ones, a number far above 1.0, so the
    // result is newer.
    QByteArray hugeVersion = "@FVFolvane\r\n" + QByteArray(1024 * 1024, '1');
    expectCase({"1 MB version line", {}, 2, kNewer},
               dir.write(QStringLiteral("huge-version.fvp"), hugeVersion));
}

TEST_F(CheckProjectFileTest, PathsThatAreNoReadableFile)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder.fvp"));
    // A folder, a missing file, an empty path and a device all give 3 without a message.
    expectCase({"folder", {}, 3, {}}, dir.path(QStringLiteral("folder.fvp")));
    expectCase({"missing", {}, 3, {}}, dir.path(QStringLiteral("missing.fvp")));
    expectCase({"empty path", {}, 3, {}}, QString());
    expectCase({"device", {}, 3, {}}, QStringLiteral("/dev/zero"));
    // Nobody writes to the pipe: opening it must not wait for a writer.
    const QString fifo = dir.path(QStringLiteral("fifo.fvp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    expectCase({"pipe", {}, 3, {}}, fifo);
}

TEST_F(CheckProjectFileTest, FileWithoutReadPermission)
{
    const QString path = dir.write(QStringLiteral("locked.fvp"), projectBytes({}));
    // applied() reports whether read access could be taken away; the test stops if it could not.
    UnreadableFile unreadable(path);
    ASSERT_TRUE(unreadable.applied());
    expectCase({"no read permission", {}, 3, {}}, path);
}

TEST_F(ReadProjectFileTest, Utf8ProjectIsReadInTheCodePage)
{
    // Written by another tool in UTF-8: the markers still match, the Japanese
    // text does not survive, and nothing breaks.
    const QByteArray utf8 = QStringLiteral("@FVFolvane\r\n1.0\r\n@FVProjectName\r\n桜\r\n"
                                           "@FVDateFormat\r\nyyyy\r\n")
                                .toUtf8();
    // The markers are ASCII, so they read the same in both encodings.
    ASSERT_EQ(openBytes(utf8), 0);
    // The name is decoded as code page 932, so it differs from 桜 but is not empty.
    EXPECT_NE(vars.document.strProjectName, QStringLiteral("桜"));
    EXPECT_FALSE(vars.document.strProjectName.isEmpty());
    EXPECT_EQ(vars.document.strDateFormat, QStringLiteral("yyyy"));
}

} // namespace
