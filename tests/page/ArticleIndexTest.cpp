// The article list page and the feed, made from the page record and from
// projects.
#include "page/ArticleIndex.h"
#include "page/PageRecord.h"

#include "core/MemoryArticleFields.h"
#include "core/basIOPoject.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// A fixed making time, so results never depend on the clock. recorded() uses it by default.
const QDateTime kMade(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC);

// Builds a page record with just the fields ordering and listing read. The date format defaults to
// the year-month-day form with kanji.
RecordedPage recorded(const QString& pagePath, const QString& title, const QString& date,
                      const QString& format = QStringLiteral("yyyy年m月d日"),
                      const QDateTime& made = kMade)
{
    RecordedPage page;
    page.pagePath = pagePath;
    page.title = title;
    page.date = date;
    page.dateFormat = format;
    page.made = made;
    return page;
}

// titles holds "title@file name" per article in the expected order. warnings is the number of
// problems expected, all warnings.
struct OrderCase {
    const char* name;
    QList<RecordedPage> pages;
    QStringList titles; // in list order
    int warnings;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class ListOrder : public ::testing::TestWithParam<OrderCase> {};

// The dates are read by each page's own format. In the first case d is 2024-01-02, b 2019-05-01, a
// 2019-04-30 and c 2019-04-29 (H31), giving d, b, a, c. Equal dates fall back to the title, then
// the file.
TEST_P(ListOrder, IsNewestFirstThenTitle)
{
    QList<ArticleIndex::Problem> problems;
    const QList<ArticleIndex::DatedArticle> ordered =
        ArticleIndex::DateAndOrder(GetParam().pages, problems);
    QStringList titles;
    for (const auto& article : ordered)
        titles << article.page.title + QLatin1Char('@') +
                      QFileInfo(article.page.pagePath).fileName();
    EXPECT_EQ(titles, GetParam().titles);
    EXPECT_EQ(problems.size(), GetParam().warnings);
    for (const auto& problem : problems) {
        EXPECT_FALSE(problem.error);
        // Every problem here must be a warning, not an error, and its text must say so.
        EXPECT_TRUE(problem.text().contains(QStringLiteral(": warning: ")))
            << problem.text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ArticleIndex, ListOrder,
    ::testing::Values(OrderCase{"NewestFirstAcrossFormatsAndEras",
                                {recorded("/s/a.html", "a", "2019年4月30日"),
                                 recorded("/s/b.html", "b", "令和元年5月1日", "ggge年m月d日"),
                                 recorded("/s/c.html", "c", "H31.04.29", "ge.mm.dd"),
                                 recorded("/s/d.html", "d", "2024/01/02", "yyyy/mm/dd")},
                                {"d@d.html", "b@b.html", "a@a.html", "c@c.html"},
                                0},
                      OrderCase{"SameDayByTitleThenPage",
                                {recorded("/s/3.html", "い", "2024年5月1日"),
                                 recorded("/s/2.html", "あ", "2024年5月1日"),
                                 recorded("/s/1.html", "あ", "2024年5月1日")},
                                {"あ@1.html", "あ@2.html", "い@3.html"},
                                0},
                      OrderCase{"UnreadableDateByTheTimeThePageWasMade",
                                {recorded("/s/a.html", "a", "2024年6月2日"),
                                 recorded("/s/b.html", "b", "六月一日ごろ"),
                                 recorded("/s/c.html", "c", "2024年6月1日"),
                                 recorded("/s/d.html", "d", "2024/6/1")},
                                {"a@a.html", "b@b.html", "d@d.html", "c@c.html"},
                                2}),
    [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 list template with LF line ends. The first test expects the merged list with CR LF ends
// and the head bytes unchanged.
const QByteArray kListTemplate =
    "<html><head><meta charset=\"utf-8\"><title>\xE6\x96\xB0\xE7\x9D\x80 &amp; "
    "\xE3\x81\x8A\xE7\x9F\xA5\xE3\x82\x89\xE3\x81\x9B</title></head>\n<body><ul>\n"
    "[\xE6\x96\xB0\xE7\x9D\x80\xE4\xB8\x80\xE8\xA6\xA7]\n"
    "<li>[\xE6\x97\xA5\xE4\xBB\x98] <a href=\"[\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xAF]\">"
    "[\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB]</a></li>\n"
    "[\xE6\x96\xB0\xE7\x9D\x80\xE4\xB8\x80\xE8\xA6\xA7\xE3\x81\x93\xE3\x81\x93\xE3\x81\xBE"
    "\xE3\x81\xA7]\n</ul></body></html>\n";

// A file among the stored expected outputs of the list tests.
QString fixture(const QString& name)
{
    return QStringLiteral(FOLVANE_FIXTURES_DIR "/page/list/") + name;
}

// A site: the list template, a record with pages in two folders, a project
// holding its article, and another project that does not.
class ArticleIndexMake : public ::testing::Test {
public:
    // Every test starts from this site. The list lives in site/news and the second page too, while
    // the first page lives in site/pages, so links must be made relative across folders. The first
    // page has an era date, and < > and & in its title and writer. The second has a space in its
    // file name and quotes in its summary.
    ArticleIndexMake()
    {
        QDir(dir.path()).mkpath(QStringLiteral("site/news"));
        QDir(dir.path()).mkpath(QStringLiteral("site/pages"));
        request.listTemplate = dir.write(QStringLiteral("list-template.html"), kListTemplate);
        request.listPath = dir.path(QStringLiteral("site/news/index.html"));
        request.recordFolder = dir.path(QStringLiteral("record"));

        RecordedPage first =
            recorded(dir.path(QStringLiteral("site/pages/春.html")), QStringLiteral("春の<便り>"),
                     QStringLiteral("令和元年5月1日"), QStringLiteral("ggge年m月d日"));
        first.dateUpdated = QStringLiteral("令和2年1月3日");
        first.subTitle = QStringLiteral("副題");
        first.writtenBy = QStringLiteral("山田 & 佐藤");
        first.summary = QStringLiteral("桜が咲きました。");
        RecordedPage second = recorded(dir.path(QStringLiteral("site/news/a b.html")),
                                       QStringLiteral("夏"), QStringLiteral("2019年8月1日"));
        second.summary = QStringLiteral("暑い \"夏\"");
        EXPECT_TRUE(PageRecord::Write(request.recordFolder, first));
        EXPECT_TRUE(PageRecord::Write(request.recordFolder, second));
    }

    // Writes a project whose page goes to site/pages/<name>.html, dated 2020/02/29 in a format
    // that reads it. With withArticle false the article is not stored, and Make reports the
    // project as a warning without listing it.
    QString writeProject(const QString& name, bool withArticle)
    {
        basVariables vars;
        MemoryArticleFields fields;
        vars.strProjectFile = dir.path(QStringLiteral("projects/") + name + QStringLiteral(".fvp"));
        QDir(dir.path()).mkpath(QStringLiteral("projects"));
        vars.document.setDefaultSectionNames();
        vars.document.intSaveDocument = withArticle ? 1 : 0;
        vars.document.intSaveHTMLFilePath = 1;
        vars.document.strHTMLPagePath =
            dir.path(QStringLiteral("site/pages/") + name + QStringLiteral(".html"));
        vars.document.strDateFormat = QStringLiteral("yyyy/mm/dd");
        fields.setText(ArticleText::Date, QStringLiteral("2020/02/29"));
        fields.setText(ArticleText::Title, QStringLiteral("閏日 ") + name);
        fields.setText(ArticleText::WrittenBy, QStringLiteral("鈴木"));
        fields.setDocumentHTML(ArticlePart::Body,
                               QStringLiteral("<BODY>\r\n<P>二月の<B>最後</B>の日。</P></BODY>"));
        EXPECT_EQ(basIOPoject::WriteProjectFile(vars, fields), 0);
        return vars.strProjectFile;
    }

    TempDir dir;
    ArticleIndex::Request request;
};

TEST_F(ArticleIndexMake, ListsTheRecordAndTheProjectsNewestFirst)
{
    const QString project = writeProject(QStringLiteral("leap"), true);
    writeProject(QStringLiteral("bare"), false);
    request.sources = {dir.path(QStringLiteral("projects"))};
    const ArticleIndex::Result result = ArticleIndex::Make(request);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.listed, 3);
    QStringList problems;
    for (const auto& problem : result.problems)
        problems << problem.text();
    EXPECT_EQ(problems, QStringList{dir.path(QStringLiteral("projects/bare.fvp")) +
                                    QStringLiteral(": warning: プロジェクトに記事が保存されて"
                                                   "いません（「文書情報を保存」）。")});
    EXPECT_EQ(TempDir::read(request.listPath),
              QByteArray("<html><head><meta charset=\"utf-8\"><title>\xE6\x96\xB0\xE7\x9D\x80 "
                         "&amp; \xE3\x81\x8A\xE7\x9F\xA5\xE3\x82\x89\xE3\x81\x9B</title></head>"
                         "\r\n<body><ul>\r\n") +
                  QStringLiteral("<li>2020/02/29 <a href=\"../pages/leap.html\">閏日 leap</a></li>"
                                 "\r\n<li>2019年8月1日 <a href=\"a%20b.html\">夏</a></li>\r\n"
                                 "<li>令和元年5月1日 <a href=\"../pages/%E6%98%A5.html\">春の"
                                 "&lt;便り&gt;</a></li>\r\n</ul></body></html>\r\n")
                      .toUtf8());

    // The project's article replaces the record's entry of the same page.
    RecordedPage stale = recorded(dir.path(QStringLiteral("site/pages/leap.html")),
                                  QStringLiteral("古い題"), QStringLiteral("2030年1月1日"));
    // Dated 2030, this stale record would come first if it were listed. Its absence shows that the
    // project's entry took the page's place.
    ASSERT_TRUE(PageRecord::Write(request.recordFolder, stale));
    // A single project file also works as a source, besides a folder.
    request.sources = {project};
    // With a limit of 2, the third entry (the oldest) is left out.
    request.limit = 2;
    const ArticleIndex::Result limited = ArticleIndex::Make(request);
    ASSERT_TRUE(limited.written);
    EXPECT_EQ(limited.listed, 2);
    const QString list = QString::fromUtf8(TempDir::read(request.listPath));
    EXPECT_TRUE(list.contains(QStringLiteral("閏日 leap")));
    EXPECT_FALSE(list.contains(QStringLiteral("古い題")));
    EXPECT_FALSE(list.contains(QStringLiteral("春の"))) << "beyond the limit";
}

// Runs the Atom check on a feed; the ids it prints, or a failure.
QStringList checkedIds(const QString& feed)
{
    // Runs the Python Atom check with a one-minute limit. A timeout adds a failure and returns no
    // ids, and a nonzero exit is shown with its error output. The printed lines are split,
    // skipping empty ones.
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(FOLVANE_PAGE_TESTS_DIR "/check_atom.py"), feed});
    if (!check.waitForFinished(60000)) {
        ADD_FAILURE() << "the Atom check did not finish";
        return {};
    }
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    return QString::fromUtf8(check.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// siteUrl stands for the list's folder site/news. So the feed at site/feed.xml gets the id
// .../blog/feed.xml, and the pages get .../blog/news/a%20b.html and .../blog/pages/ with the
// encoded name. The ids come as the feed's first, then entries newest first.
TEST_F(ArticleIndexMake, TheFeedIsValidAtomAndTheSameInputGivesTheSameBytes)
{
    request.feedPath = dir.path(QStringLiteral("site/feed.xml"));
    request.siteUrl = QStringLiteral("https://example.jp/blog/news");
    ASSERT_TRUE(ArticleIndex::Make(request).written);
    const QByteArray list = TempDir::read(request.listPath);
    const QByteArray feed = TempDir::read(request.feedPath);
    EXPECT_EQ(feed, TempDir::read(fixture(QStringLiteral("feed.xml"))));

    const QStringList ids = checkedIds(request.feedPath);
    EXPECT_EQ(ids, QStringList({"https://example.jp/blog/feed.xml",
                                "https://example.jp/blog/news/a%20b.html",
                                "https://example.jp/blog/pages/%E6%98%A5.html"}));

    // Again, later: byte for byte the same.
    ASSERT_TRUE(ArticleIndex::Make(request).written);
    // A second run over unchanged input must give identical list and feed bytes, so neither output
    // may depend on when Make runs.
    EXPECT_EQ(TempDir::read(request.listPath), list);
    EXPECT_EQ(TempDir::read(request.feedPath), feed);

    // A newer article, and the first made again: the ids stay.
    RecordedPage newer = recorded(dir.path(QStringLiteral("site/news/new.html")),
                                  QStringLiteral("新"), QStringLiteral("2025年1月1日"));
    // Dated 2025, the new page becomes the first entry. The feed's id and the older entries' ids
    // must not change, while after[1], the new entry, is not compared.
    ASSERT_TRUE(PageRecord::Write(request.recordFolder, newer));
    ASSERT_TRUE(ArticleIndex::Make(request).written);
    const QStringList after = checkedIds(request.feedPath);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after[0], ids[0]);
    EXPECT_EQ(after.mid(2), ids.mid(1));
}

TEST_F(ArticleIndexMake, AnEmptyListStillMakesAValidFeed)
{
    // A record folder that does not exist gives no pages, yet Make still succeeds with none
    // listed. With the feed in site/news, the list's folder, the feed's id is the site address
    // plus feed.xml.
    request.recordFolder = dir.path(QStringLiteral("no-record"));
    request.feedPath = dir.path(QStringLiteral("site/news/feed.xml"));
    request.siteUrl = QStringLiteral("http://example.jp");
    const ArticleIndex::Result result = ArticleIndex::Make(request);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.listed, 0);
    EXPECT_EQ(checkedIds(request.feedPath), QStringList{"http://example.jp/feed.xml"});
}

// change alters the fixture's request before Make. problem is the exact text of the last problem
// expected.
struct FailureCase {
    const char* name;
    std::function<void(ArticleIndexMake&)> change;
    QString problem; // "%1" stands for the temporary folder
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class ArticleIndexFailures : public ArticleIndexMake,
                             public ::testing::WithParamInterface<FailureCase> {};

// A previous list is written first. Each failure must leave it untouched, report written as false
// and end its problems with an error.
TEST_P(ArticleIndexFailures, WriteNothingAndNameTheFile)
{
    dir.write(QStringLiteral("site/news/index.html"), "previous list");
    GetParam().change(*this);
    const ArticleIndex::Result result = ArticleIndex::Make(request);
    EXPECT_FALSE(result.written);
    ASSERT_FALSE(result.problems.isEmpty());
    EXPECT_TRUE(result.problems.last().error);
    EXPECT_EQ(result.problems.last().text(),
              QString(GetParam().problem).replace(QStringLiteral("%1"), dir.path()));
    EXPECT_EQ(TempDir::read(request.listPath), QByteArray("previous list"));
}

INSTANTIATE_TEST_SUITE_P(
    ArticleIndex, ArticleIndexFailures,
    ::testing::Values(
        FailureCase{"UnclosedBlock",
                    [](ArticleIndexMake& t) {
                        t.request.listTemplate = t.dir.write(QStringLiteral("bad.html"),
                                                             "<ul>\n[\xE6\x96\xB0\xE7\x9D\x80"
                                                             "\xE4\xB8\x80\xE8\xA6\xA7]\n</ul>\n");
                    },
                    "%1/bad.html:2: error: [新着一覧] で始まる繰り返しが [新着一覧ここまで] で"
                    "閉じていません。"},
        FailureCase{"MissingTemplate",
                    [](ArticleIndexMake& t) {
                        t.request.listTemplate = t.dir.path(QStringLiteral("none.html"));
                    },
                    "%1/none.html: error: テンプレートを読み込めません。"},
        FailureCase{"MissingProject",
                    [](ArticleIndexMake& t) {
                        // A source path that exists neither as a file nor as a folder.
                        t.request.sources = {t.dir.path(QStringLiteral("none.fvp"))};
                    },
                    "%1/none.fvp: error: プロジェクトファイルまたはフォルダーが見つかりません。"},
        FailureCase{"FeedWithoutSite",
                    [](ArticleIndexMake& t) {
                        // No site address is set, so the expected text ends at ": " with nothing
                        // after it.
                        t.request.feedPath = t.dir.path(QStringLiteral("feed.xml"));
                    },
                    "%1/feed.xml: error: フィードにはサイトのアドレス（http:// または https:// で"
                    "始まるアドレス）が必要です: "},
        FailureCase{"FeedUnwritable",
                    [](ArticleIndexMake& t) {
                        // A valid site address but a missing folder, so only writing the feed
                        // fails, and the list must still be left as it was.
                        t.request.feedPath = t.dir.path(QStringLiteral("no-folder/feed.xml"));
                        t.request.siteUrl = QStringLiteral("https://example.jp/");
                    },
                    "%1/no-folder/feed.xml: error: フィードを書き込めません。"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
