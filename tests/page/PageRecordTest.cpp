// The record of the pages made: entries added, replaced, read back, and
// damaged entries skipped.
#include "page/PageRecord.h"

#include "core/MemoryArticleFields.h"

#include "TempDir.h"

#include <QDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A fully filled entry: non-ASCII text, a quote in the subtitle, a newline and an emoji in the
// summary, and milliseconds in made. A round-trip equality therefore checks every field.
// dateUpdated is left empty on purpose.
RecordedPage page(const QString& path, const QString& title)
{
    RecordedPage recorded;
    recorded.pagePath = path;
    recorded.projectPath = QStringLiteral("/p/a.fvp");
    recorded.date = QStringLiteral("令和元年5月1日");
    recorded.dateUpdated = QString();
    recorded.title = title;
    recorded.subTitle = QStringLiteral("副題 \"引用\"");
    recorded.writtenBy = QStringLiteral("山田");
    recorded.dateFormat = QStringLiteral("ggge年m月d日");
    recorded.summary = QStringLiteral("一行目\n😀");
    recorded.made = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250), Qt::UTC);
    return recorded;
}

TEST(PageRecord, EntriesReadBackAsWrittenAndAPageMadeAgainReplacesItsEntry)
{
    TempDir dir;
    const QString folder = dir.path(QStringLiteral("state/folvane/pages"));
    // Reading a folder that does not exist yields no pages rather than a failure.
    EXPECT_TRUE(PageRecord::Read(folder).pages.isEmpty()) << "a missing folder is no record";

    const RecordedPage a = page(dir.path(QStringLiteral("site/a.html")), QStringLiteral("A"));
    const RecordedPage b = page(dir.path(QStringLiteral("site/b.html")), QStringLiteral("B"));
    // The writes go in b, a order, yet the read expects a, b, so Read's order is not the order of
    // writing.
    ASSERT_TRUE(PageRecord::Write(folder, b));
    ASSERT_TRUE(PageRecord::Write(folder, a));
    PageRecord::Contents contents = PageRecord::Read(folder);
    EXPECT_TRUE(contents.damaged.isEmpty());
    EXPECT_EQ(contents.pages, QList<RecordedPage>({a, b}));

    // The same page, its path written another way.
    RecordedPage again = page(dir.path(QStringLiteral("site/x/../a.html")), QStringLiteral("A2"));
    // Writing this entry replaces A with A2 instead of adding a third entry, and the stored path
    // equals a's path, not the form written here.
    ASSERT_TRUE(PageRecord::Write(folder, again));
    contents = PageRecord::Read(folder);
    ASSERT_EQ(contents.pages.size(), 2);
    EXPECT_EQ(contents.pages[0].title, QStringLiteral("A2"));
    EXPECT_EQ(contents.pages[0].pagePath, a.pagePath);
    // Exactly two files must remain, one per page, which also shows that no temporary file is left
    // over.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "one file per page, no temporary file left";
}

TEST(PageRecord, ADamagedEntryIsReportedAndSkipped)
{
    TempDir dir;
    const QString folder = dir.path(QStringLiteral("pages"));
    const RecordedPage good = page(dir.path(QStringLiteral("a.html")), QStringLiteral("A"));
    ASSERT_TRUE(PageRecord::Write(folder, good));
    // Each file holds a different fault: cut JSON, a non-object, a missing made, a relative page
    // path, a title of the wrong type, and no bytes at all.
    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {
        {"cut.json", "{\"page\": \"/x/a.html\", \"made\": "},
        {"array.json", "[1, 2]"},
        {"no-made.json", "{\"page\": \"/x/b.html\"}"},
        {"relative-page.json", "{\"page\": \"b.html\", \"made\": \"2024-01-01T00:00:00Z\"}"},
        {"number-title.json",
         "{\"page\": \"/x/c.html\", \"title\": 3, \"made\": \"2024-01-01T00:00:00Z\"}"},
        {"empty.json", ""},
    };
    QStringList expected;
    for (const auto& entry : damaged)
        expected << dir.write(QStringLiteral("pages/") + QLatin1String(entry.name), entry.bytes);
    // notes.txt is absent from expected, so a file that is not .json is neither read as an entry
    // nor reported.
    dir.write(QStringLiteral("pages/notes.txt"), "not an entry");

    const PageRecord::Contents contents = PageRecord::Read(folder);
    EXPECT_EQ(contents.pages, QList<RecordedPage>{good});
    QStringList reported;
    for (const PageRecord::DamagedEntry& entry : contents.damaged) {
        reported << entry.file;
        // Every reported damaged entry must carry a reason.
        EXPECT_FALSE(entry.reason.isEmpty());
    }
    expected.sort();
    reported.sort();
    EXPECT_EQ(reported, expected);
}

TEST(PageRecord, WriteFailsWithAReasonWhenTheFolderCannotBeMade)
{
    TempDir dir;
    // A plain file sits where a parent folder is needed, so creating the folder must fail. The
    // reason has to name that path.
    const QString file = dir.write(QStringLiteral("file"), "x");
    QString reason;
    EXPECT_FALSE(PageRecord::Write(file + QStringLiteral("/pages"),
                                   page(QStringLiteral("/a.html"), QStringLiteral("A")), &reason));
    EXPECT_TRUE(reason.contains(file)) << reason.toStdString();
}

// Pages built at the same time, some of them the same page, leave whole
// entries only.
TEST(PageRecord, WritersAtTheSameTimeLeaveWholeEntries)
{
    // 8 writers each make 40 writes over 20 page names, 320 writes in all, with each name written
    // 16 times. Whatever the interleaving, the folder must end with exactly 20 whole entries and
    // no stray files.
    TempDir dir;
    const QString folder = dir.path(QStringLiteral("pages"));
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    for (int writer = 0; writer < 8; ++writer) {
        pool.start([&dir, &folder, writer] {
            for (int i = 0; i < 40; ++i) {
                const QString name = QStringLiteral("p%1.html").arg(i % 20);
                PageRecord::Write(folder, page(dir.path(name), QString::number(writer)));
            }
        });
    }
    pool.waitForDone();
    const PageRecord::Contents contents = PageRecord::Read(folder);
    EXPECT_TRUE(contents.damaged.isEmpty());
    EXPECT_EQ(contents.pages.size(), 20);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 20);
}

struct SummaryCase {
    const char* name;
    QString body;
    QString summary;
    friend void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }
};

class ArticleSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ArticleSummary, IsTheBodysTextFolded)
{
    EXPECT_EQ(PageRecord::ArticleSummary(GetParam().body), GetParam().summary);
}

// 118 ASCII characters plus two emoji make 120 characters. The cut counts characters, not UTF-16
// units, so both emoji stay and the b is dropped.
const QString kHundredAndTwenty = QString(118, QLatin1Char('a'));

// Paragraphs are joined by one space and markup is dropped. Known references are decoded while
// unknown ones stay as written. Runs of blanks, including the full-width space, fold to one space.
// A body holding only &nbsp; gives an empty summary.
INSTANTIATE_TEST_SUITE_P(
    PageRecord, ArticleSummary,
    ::testing::Values(
        SummaryCase{"EditorDocument",
                    QStringLiteral("<HTML><HEAD>\r\n<TITLE>題</TITLE></HEAD>\r\n<BODY>\r\n"
                                   "<P>一つ目の<STRONG>段落</STRONG>。</P>\r\n<P>二つ目</P></BODY>"
                                   "</HTML>"),
                    QStringLiteral("一つ目の段落。 二つ目")},
        SummaryCase{"References",
                    QStringLiteral("<P>a&amp;b&nbsp;&lt;c&gt; &#128512;&#x41;&copy;</P>"),
                    QStringLiteral("a&b <c> 😀A©")},
        SummaryCase{"UnknownReferenceStays", QStringLiteral("<P>&nosuch; & x</P>"),
                    QStringLiteral("&nosuch; & x")},
        SummaryCase{"LineBreaksAndBlanksFold",
                    QStringLiteral("<BODY><P>&nbsp;</P>\r\n<P> a \t b<BR>c</P><!-- note --><P>d</P>"
                                   "　e</BODY>"),
                    QStringLiteral("a b c d e")},
        SummaryCase{"CutAfter120Characters",
                    QStringLiteral("<P>") + kHundredAndTwenty + QStringLiteral("😀😀b</P>"),
                    kHundredAndTwenty + QStringLiteral("😀😀")},
        SummaryCase{"CutAfter120CharactersBeyondUFFFF",
                    QStringLiteral("<P>") + QStringLiteral("😀").repeated(150) +
                        QStringLiteral("</P>"),
                    QStringLiteral("😀").repeated(120)},
        SummaryCase{"Empty", QStringLiteral("<BODY>\r\n<P>&nbsp;</P></BODY>"), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// EntryOf copies each text field, takes the project path and date format from vars, and builds the
// summary from the body. The body "<P>本文</P>" gives "本文".
TEST(PageRecord, EntryOfTakesTheArticlesFields)
{
    MemoryArticleFields fields;
    fields.setText(ArticleText::Date, QStringLiteral("2024年5月1日"));
    fields.setText(ArticleText::DateUpdated, QStringLiteral("2024年5月2日"));
    fields.setText(ArticleText::Title, QStringLiteral("題"));
    fields.setText(ArticleText::SubTitle, QStringLiteral("副題"));
    fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
    fields.setDocumentHTML(ArticlePart::Body, QStringLiteral("<BODY><P>本文</P></BODY>"));
    basVariables vars;
    vars.strProjectFile = QStringLiteral("/p/a.fvp");
    vars.document.strDateFormat = QStringLiteral("yyyy年m月d日");
    const QDateTime made(QDate(2024, 5, 3), QTime(9, 0), Qt::UTC);
    const RecordedPage recorded =
        PageRecord::EntryOf(fields, vars, QStringLiteral("/s/a.html"), made);
    EXPECT_EQ(recorded.pagePath, QStringLiteral("/s/a.html"));
    EXPECT_EQ(recorded.projectPath, QStringLiteral("/p/a.fvp"));
    EXPECT_EQ(QStringList({recorded.date, recorded.dateUpdated, recorded.title, recorded.subTitle,
                           recorded.writtenBy, recorded.dateFormat, recorded.summary}),
              QStringList(
                  {"2024年5月1日", "2024年5月2日", "題", "副題", "山田", "yyyy年m月d日", "本文"}));
    EXPECT_EQ(recorded.made, made);
}

} // namespace
