/*
 * Tests the file search used when publishing a site. HtmlReferences and CssReferences pull
 * references out of a page or a style sheet and mark each one as a style sheet or a file.
 * CollectFiles starts from the chosen pages and follows their references, style sheets included,
 * into a FileSet of local files under a site folder, plus the problems it found. Reference lists
 * are compared as text through written(), and file sets as paths relative to the site.
 * CollectFilesTest builds a small site in a temporary folder before each test.
 */
#include "page/PublishFiles.h"

#include "TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace PublishFiles;

namespace {

// "S:" marks a style sheet, anything else is a file.
QStringList written(const QList<Reference>& references)
{
    QStringList texts;
    for (const Reference& reference : references)
        texts << (reference.kind == Reference::Kind::StyleSheet ? QStringLiteral("S:")
                                                                : QString()) +
                     reference.text;
    return texts;
}

TEST(PublishFilesTest, FindsTheReferencesOfAPage)
{
    struct Case {
        const char* name;
        const char* html;
        QStringList expected;
    };
    // These cases show which references count. For link elements, only stylesheet and icon rels
    // are kept. Anchors are kept only when they point to files: .html and .HTM pages, folders and
    // fragments are skipped. References inside comments are ignored, as are tags whose names only
    // start like img or a.
    const Case cases[] = {
        {"img src, any case and quoting",
         R"(<IMG SRC="a.png"><img alt=x src='b.png'><img src=c.png>)",
         {"a.png", "b.png", "c.png"}},
        {"srcset candidates",
         R"(<img srcset="s1.png 1x, s2.png 2x,s3.png">)",
         {"s1.png", "s2.png", "s3.png"}},
        {"picture sources",
         R"(<picture><source srcset="w.webp"><img src="p.jpg"></picture>)",
         {"w.webp", "p.jpg"}},
        {"style sheets and icons, other links skipped",
         R"(<link rel="stylesheet" href="s.css"><link rel="shortcut icon" href="f.ico">)"
         R"(<link rel="canonical" href="x.png"><link rel="alternate" href="feed.xml">)",
         {"S:s.css", "f.ico"}},
        {"script src, inline script skipped",
         R"(<script src="j.js"></script><script>x</script>)",
         {"j.js"}},
        {"a href to files but not to pages",
         R"(<a href="doc.pdf">d</a><a href="b.html">p</a><a href="c.HTM#top">p</a>)"
         R"(<a href="dir/">p</a><a href="#top">p</a><a name="x">n</a>)",
         {"doc.pdf"}},
        {"character references decoded",
         R"(<img src="a&amp;b.png"><img src="&#x41;.png">)",
         {"a&b.png", "A.png"}},
        {"comments skipped", R"(<!-- <img src="old.png"> --><img src="new.png">)", {"new.png"}},
        {"look-alike tags skipped", R"(<imgx src="no.png"><abbr href="no.pdf">)", {}},
    };
    // Every case runs before the loop ends, and the name is attached to the failure message so a
    // failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(written(HtmlReferences(QString::fromUtf8(c.html))), c.expected) << c.name;
}

TEST(PublishFilesTest, FindsTheReferencesOfAStyleSheet)
{
    const QString css =
        QStringLiteral("@import \"base.css\";\n@import url(print.css) print;\n"
                       "body { background: url(bg.png) }\n/* url(commented.png) */\n"
                       "h1 { background: url( 'q.png' ), url(\"d.png\") }\n");
    // @import yields style sheets whether it is quoted or uses url(). Other url() values yield
    // files. The commented url is ignored. Quotes and spaces inside url( ) are stripped.
    EXPECT_EQ(written(CssReferences(css)),
              (QStringList{"S:base.css", "S:print.css", "bg.png", "q.png", "d.png"}));
}

class CollectFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(m_dir.path(QStringLiteral("site/img")));
        QDir().mkpath(m_dir.path(QStringLiteral("site/css/fonts")));
        QDir().mkpath(m_dir.path(QStringLiteral("site/blog")));
        // Each file holds its own path as content, so any byte is enough for the file to exist.
        for (const char* file :
             {"site/img/a.png", "site/img/b 2x.png", "site/img/画像.png", "site/css/fonts/f.woff",
              "site/img/bg.png", "site/doc.pdf", "site/icon.ico", "site/j.js", "outside.png"})
            m_dir.write(QString::fromUtf8(file), file);
        // style.css imports more.css and also uses bg.png by a path relative to css/.
        m_dir.write(QStringLiteral("site/css/style.css"),
                    "@import 'more.css';\nbody{background:url(../img/bg.png)}\n");
        // more.css gives a font path relative to css/ and a root-relative /img/bg.png that names
        // the same file as style.css's reference.
        m_dir.write(QStringLiteral("site/css/more.css"),
                    "@font-face{src:url(fonts/f.woff)}\nx{background:url(/img/bg.png)}\n");
    }

    QString site() const { return m_dir.path(QStringLiteral("site")); }
    QString page(const QString& name, const QByteArray& html) const
    {
        return m_dir.write(QStringLiteral("site/") + name, html);
    }
    // Maps each collected file to its path relative to the site, keeping the set's order.
    QStringList relative(const FileSet& set) const
    {
        QStringList paths;
        for (const QString& file : set.files)
            paths << set.relativePath(file);
        return paths;
    }

    TempDir m_dir;
};

TEST_F(CollectFilesTest, ThePageAndEveryLocalFileItNeedsOnce)
{
    const QString blog = page(QStringLiteral("blog/entry.html"), R"(<html><head>
<link rel="stylesheet" href="../css/style.css?v=3">
<link rel="icon" href="/icon.ico">
<script src="../j.js#x"></script></head><body>
<img src="../img/a.png" srcset="../img/a.png 1x, ../img/b%202x.png 2x">
<img src="../img/%E7%94%BB%E5%83%8F.png">
<img src="https://example.org/remote.png"><img src="//cdn.example.org/x.png">
<img src="data:image/png;base64,AAAA">
<a href="../doc.pdf">pdf</a><a href="../index.html">home</a>
<a href="mailto:a@example.org">mail</a>
</body></html>)");
    // The expected order shows the walk is depth first: a style sheet's own references come right
    // after it, so more.css and its font precede style.css's bg.png. Each file appears once, and
    // query and fragment parts are dropped. Percent escapes are decoded, including the UTF-8 name.
    // Remote, protocol-relative, data, mailto and page links are left out.
    const FileSet set = CollectFiles({blog}, site());
    EXPECT_EQ(relative(set).join(QLatin1Char('|')).toStdString(),
              (QStringList{"blog/entry.html", "css/style.css", "css/more.css", "css/fonts/f.woff",
                           "img/bg.png", "icon.ico", "j.js", "img/a.png", "img/b 2x.png",
                           "img/画像.png", "doc.pdf"})
                  .join(QLatin1Char('|'))
                  .toStdString());
    // The single problem is a warning on the file with the non-ASCII name, and a warning alone
    // does not make hasErrors true.
    ASSERT_EQ(set.problems.size(), 1);
    EXPECT_EQ(set.problems[0].severity, Problem::Severity::Warning);
    EXPECT_EQ(set.problems[0].file, site() + QStringLiteral("/img/画像.png"));
    EXPECT_FALSE(set.hasErrors());
}

TEST_F(CollectFilesTest, ReportsWhatWouldBreakOnTheServer)
{
    const QString index = page(QStringLiteral("index.html"), R"(
<img src="img/missing.png"><img src="../outside.png">
<img src="file:///home/u/site/img/a.png"><img src="C:\pictures\a.png">
<link rel="stylesheet" href="css/gone.css">)");
    const QString second = page(QStringLiteral("second.html"), R"(<img src="img/a.png">)");
    // Outside files and missing paths passed in directly are reported rather than collected. The
    // trailing slash on the site folder must not change the result.
    const FileSet set = CollectFiles({index, second, m_dir.path(QStringLiteral("outside.png")),
                                      site() + QStringLiteral("/nothing.html")},
                                     site() + QLatin1Char('/'));
    // Only files that exist under the site are collected. second.html still brings in img/a.png
    // even though index.html's references to it were rejected.
    EXPECT_EQ(relative(set), (QStringList{"index.html", "second.html", "img/a.png"}));
    EXPECT_TRUE(set.hasErrors());

    struct Expected {
        QString file;
        QString reference;
        QString message;
    };
    // The expected order has problems with the given paths first, then index.html's references in
    // the order they appear. Each message is matched only by how it starts.
    const QList<Expected> expected{
        {m_dir.path(QStringLiteral("outside.png")), {}, QStringLiteral("公開先のフォルダーの外に")},
        {site() + QStringLiteral("/nothing.html"), {}, QStringLiteral("見つからない")},
        {index, QStringLiteral("img/missing.png"), QStringLiteral("見つからない")},
        {index, QStringLiteral("../outside.png"), QStringLiteral("公開先のフォルダーの外に")},
        {index, QStringLiteral("file:///home/u/site/img/a.png"),
         QStringLiteral("file: の絶対パス")},
        {index, QStringLiteral("C:\\pictures\\a.png"), QStringLiteral("file: の絶対パス")},
        {index, QStringLiteral("css/gone.css"), QStringLiteral("見つからない")},
    };
    ASSERT_EQ(set.problems.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Problem& problem = set.problems[i];
        EXPECT_EQ(problem.severity, Problem::Severity::Error) << i;
        EXPECT_EQ(problem.file, expected[i].file) << i;
        EXPECT_EQ(problem.reference, expected[i].reference) << i;
        EXPECT_TRUE(problem.message.startsWith(expected[i].message)) << i;
    }
}

TEST_F(CollectFilesTest, ReadsAPageInTheEncodingItDeclares)
{
    // "画像.png" in code page 932, declared so.
    const QString cp932 =
        page(QStringLiteral("old.html"),
             "<meta charset=\"Shift_JIS\"><img src=\"img/\x89\xe6\x91\x9c.png\">");
    // The bytes are read as code page 932 because of the meta charset, so the reference resolves
    // to the same file the UTF-8 test found, with no errors.
    const FileSet set = CollectFiles({cp932}, site());
    EXPECT_EQ(relative(set), (QStringList{"old.html", "img/画像.png"}));
    EXPECT_FALSE(set.hasErrors());
}

} // namespace
