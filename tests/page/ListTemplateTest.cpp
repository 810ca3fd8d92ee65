// The list page's template: its repeat block, the fields written into it and
// the links from the list page to the pages.
#include "page/ListTemplate.h"
#include "page/ListTemplateCheck.h"

#include "platform/TextEncoding.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using ListTemplate::ArticleTexts;

// This BlockCase lives in the anonymous namespace, separate from the header's type of the same
// name. Lines count from 1, and 0 marks an error that belongs to no line.
struct BlockCase {
    const char* name;
    QStringList lines;
    qint32 line;     // of the first error; -1 when there is none
    QString message; // a part of the first error's message
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};

class ListBlock : public ::testing::TestWithParam<BlockCase> {};

// Only the first error is checked, by its line and by a part of its message, so the wording around
// that part may change.
TEST_P(ListBlock, IsOneClosedBlockOrAnErrorWithItsLine)
{
    const BlockCase& c = GetParam();
    const QList<ListTemplate::TemplateError> errors = ListTemplate::BlockErrors(c.lines);
    if (c.line < 0) {
        // gtest evaluates the streamed message only when the expectation fails, which is exactly
        // when errors is non-empty, so first() is not called on an empty list.
        EXPECT_TRUE(errors.isEmpty()) << errors.first().message.toStdString();
        return;
    }
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.first().line, c.line);
    EXPECT_TRUE(errors.first().message.contains(c.message)) << errors.first().message.toStdString();
}

// Start and end markers may share a line with other text. An end marker with no start before it,
// even earlier on the same line, is an error on that line. A second start inside an open block is
// reported on its own line and refers to the first start's line (1 行目). A second block is reported
// at its start, and full-width brackets are plain text.
INSTANTIATE_TEST_SUITE_P(
    ListTemplate, ListBlock,
    ::testing::Values(
        BlockCase{"LinesOfTheirOwn",
                  {"<ul>", "[新着一覧]", "<li>[タイトル]</li>", "[新着一覧ここまで]", "</ul>"},
                  -1,
                  {}},
        BlockCase{"OneLine", {"<ul><li>[新着一覧][タイトル][新着一覧ここまで]</li></ul>"}, -1, {}},
        BlockCase{
            "NoBlock", {"<ul>", "<li>[タイトル]</li>", "</ul>"}, 0, "繰り返しの部分がありません"},
        BlockCase{"EmptyTemplate", {}, 0, "繰り返しの部分がありません"},
        BlockCase{"Unclosed",
                  {"<ul>", "[新着一覧]", "<li>[タイトル]</li>", "</ul>"},
                  2,
                  "閉じていません"},
        BlockCase{
            "TwoBlocks",
            {"[新着一覧]", "a", "[新着一覧ここまで]", "b", "[新着一覧]", "c", "[新着一覧ここまで]"},
            5,
            "二つ"},
        BlockCase{
            "StartInsideTheBlock", {"[新着一覧]", "[新着一覧]", "[新着一覧ここまで]"}, 2, "1 行目"},
        BlockCase{"EndWithoutStart", {"a", "[新着一覧ここまで]"}, 2, "[新着一覧] がありません"},
        BlockCase{"EndBeforeStartOnOneLine",
                  {"[新着一覧ここまで][新着一覧]"},
                  1,
                  "[新着一覧] がありません"},
        BlockCase{"FullWidthBracketsAreNoMarker",
                  {"［新着一覧］", "x", "［新着一覧ここまで］"},
                  0,
                  "繰り返しの部分がありません"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    QString page;
    QString link;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class RelativeLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(RelativeLink, LeadsFromTheListFolderToThePage)
{
    // The list folder is given without a trailing slash. The link climbs one ../ for each folder
    // left, and /srv/site/news to /home/u/web climbs three. The file name is percent-encoded:
    // Japanese and a blank as UTF-8 bytes, and ?, #, & and % so they are not read as URL syntax.
    EXPECT_EQ(ListTemplate::RelativeLink(QStringLiteral("/srv/site/news"), GetParam().page),
              GetParam().link);
}

INSTANTIATE_TEST_SUITE_P(
    ListTemplate, RelativeLink,
    ::testing::Values(LinkCase{"SameFolder", "/srv/site/news/a.html", "a.html"},
                      LinkCase{"SubFolder", "/srv/site/news/2024/05/a.html", "2024/05/a.html"},
                      LinkCase{"SiblingFolder", "/srv/site/pages/a.html", "../pages/a.html"},
                      LinkCase{"OtherTree", "/home/u/web/a.html", "../../../home/u/web/a.html"},
                      LinkCase{"BlankAndJapanese", "/srv/site/news/春の 記事.html",
                               "%E6%98%A5%E3%81%AE%20%E8%A8%98%E4%BA%8B.html"},
                      LinkCase{"UrlSigns", "/srv/site/news/a?b#c&d%e.html",
                               "a%3Fb%23c%26d%25e.html"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills all kFieldCount slots. QStringList::value gives an empty string past the end, so callers
// may pass fewer values than there are fields.
ArticleTexts texts(QStringList values)
{
    ArticleTexts article;
    for (int i = 0; i < ListTemplate::kFieldCount; ++i)
        article.values[std::size_t(i)] = values.value(i);
    return article;
}

QByteArray cp932(const QString& text)
{
    return encodeText(text, TextEncoding::Cp932);
}

// A code page 932 template: the block between lines of their own, every
// field, a byte the code page gives no character, and placeholders outside
// the block, which stay as they are.
TEST(ListTemplateRender, WritesTheBlockPerArticleAndCopiesEveryOtherByte)
{
    TempDir dir;
    const QByteArray templateBytes =
        cp932(
            QStringLiteral("<html><head><title>新着 &amp; 一覧</title></head>\r\n<body><ul>\r\n"
                           "[新着一覧]\r\n<li><a href=\"[リンク]\">[タイトル]</a>（[サブタイトル]）"
                           "[日付] [更新日] [筆者]")) +
        QByteArray("\xFD\xFD") +
        cp932(QStringLiteral("\r\n<p>[概要][概要]</p>\r\n  [新着一覧ここまで]\r\n</ul>[日付]\n"
                             "</body></html>"));
    const QString path = dir.write(QStringLiteral("list.html"), templateBytes);

    // The parsed template is rendered twice below, once with two articles and once with none.
    ListTemplate::TemplateError error;
    const auto parsed = ListTemplate::Read(path, error);
    ASSERT_TRUE(parsed.has_value()) << error.message.toStdString();
    // The title comes back with its entity decoded, so &amp; becomes &.
    EXPECT_EQ(parsed->title, QStringLiteral("新着 & 一覧"));
    // blockLine counts from 1 and points at the start marker's line.
    EXPECT_EQ(parsed->blockLine, 3);

    // The values go in the order date, updated, title, subtitle, writer, summary and link; the
    // expected page below shows this.
    const QByteArray page = ListTemplate::Render(
        *parsed,
        {texts({"2024年5月1日", "", "A&B <i>", "\"x\" 'y'", "山田", "～波😀", "a%20b.html"}),
         texts({"2024年4月1日", "2024年4月2日", "二", "", "", "", "b.html"})});
    // The expected page shows how Render fills the block. & < > " and ' are escaped in fields, and
    // the link is written as given. The emoji becomes &#128512;. Both [概要] on a line are filled,
    // and the marker lines vanish, leading blanks included. [日付] outside the block stays, the
    // undecodable bytes are copied in every article, and every line end becomes CRLF.
    const QByteArray expected =
        cp932(QStringLiteral(
            "<html><head><title>新着 &amp; 一覧</title></head>\r\n<body><ul>\r\n"
            "<li><a href=\"a%20b.html\">A&amp;B &lt;i&gt;</a>（&quot;x&quot; &#39;y&#39;）"
            "2024年5月1日  山田")) +
        QByteArray("\xFD\xFD") +
        cp932(QStringLiteral("\r\n<p>～波&#128512;～波&#128512;</p>\r\n"
                             "<li><a href=\"b.html\">二</a>（）2024年4月1日 2024年4月2日 ")) +
        QByteArray("\xFD\xFD") +
        cp932(QStringLiteral("\r\n<p></p>\r\n</ul>[日付]\r\n</body></html>\r\n"));
    EXPECT_EQ(page, expected);

    // No article: the block is not written at all.
    EXPECT_EQ(ListTemplate::Render(*parsed, {}),
              cp932(QStringLiteral("<html><head><title>新着 &amp; 一覧</title></head>\r\n"
                                   "<body><ul>\r\n</ul>[日付]\r\n</body></html>\r\n")));
}

struct EncodingCase {
    const char* name;
    QByteArray templateBytes;
    QByteArray expected; // for one article titled "春😀"
    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

class ListTemplateEncoding : public ::testing::TestWithParam<EncodingCase> {};

// The page is written in the encoding the template was read in. A UTF-8 template keeps its byte
// order mark. A template declaring euc-jp in a meta tag is written in EUC-JP, with the emoji as a
// numeric reference.
TEST_P(ListTemplateEncoding, PageTakesTheTemplatesEncoding)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("list.html"), GetParam().templateBytes);
    ListTemplate::TemplateError error;
    const auto parsed = ListTemplate::Read(path, error);
    ASSERT_TRUE(parsed.has_value()) << error.message.toStdString();
    EXPECT_EQ(ListTemplate::Render(*parsed, {texts({"", "", "春😀"})}), GetParam().expected);
}

// In both cases the block sits inside one line, so the text around it joins the article's output
// on that line, and the line end is written as CRLF.
INSTANTIATE_TEST_SUITE_P(
    ListTemplate, ListTemplateEncoding,
    ::testing::Values(
        EncodingCase{"Utf8WithByteOrderMark",
                     QByteArray("\xEF\xBB\xBF<p>\xE6\x96\xB0[\xE6\x96\xB0\xE7\x9D\x80\xE4\xB8\x80"
                                "\xE8\xA6\xA7][\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB]"
                                "[\xE6\x96\xB0\xE7\x9D\x80\xE4\xB8\x80\xE8\xA6\xA7\xE3\x81\x93\xE3"
                                "\x81\x93\xE3\x81\xBE\xE3\x81\xA7]</p>"),
                     QByteArray("\xEF\xBB\xBF<p>\xE6\x96\xB0\xE6\x98\xA5\xF0\x9F\x98\x80</p>\r\n")},
        EncodingCase{"EucJpDeclared",
                     QByteArray("<meta charset=\"euc-jp\">\n") +
                         encodeText(QStringLiteral("[新着一覧]<b>[タイトル]</b>[新着一覧ここまで]"),
                                    TextEncoding::EucJp),
                     QByteArray("<meta charset=\"euc-jp\">\r\n<b>\xBD\xD5&#128512;</b>\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListTemplateRead, ABlockErrorIsTheReadsError)
{
    TempDir dir;
    const QString path =
        dir.write(QStringLiteral("list.html"), cp932(QStringLiteral("a\n[新着一覧]\nb\n")));
    ListTemplate::TemplateError error;
    EXPECT_FALSE(ListTemplate::Read(path, error).has_value());
    EXPECT_EQ(error.line, 2);
    EXPECT_FALSE(ListTemplate::Read(dir.path(QStringLiteral("missing.html")), error).has_value());
    EXPECT_EQ(error.line, 0);
}

// The template check of a list template knows the list's placeholders: they
// are no look-alikes, every one of a line counts, and the block's errors are
// errors with their lines.
TEST(ListTemplateCheck, KnowsTheListsPlaceholdersAndChecksTheBlock)
{
    TempDir dir;
    const QString path = dir.write(
        QStringLiteral("list.html"),
        cp932(QStringLiteral("<title>一覧</title>\n[新着一覧]\n<a href=\"[リンク]\">[タイトル]"
                             "[タイトル]</a>[概要][日付][更新日][筆者][サブタイトル]\n[新着一覧]\n"
                             "［概要］[本文][タイトル ]\n")));
    QList<TemplateCheck::TemplateProblem> problems;
    const TemplateCheck::TemplateReport report = TemplateCheck::CheckListTemplate(
        path, [&problems](const TemplateCheck::TemplateProblem& p) { problems << p; });
    EXPECT_TRUE(report.readable);
    QStringList seen;
    for (const auto& problem : problems)
        seen << QStringLiteral("%1 %2 %3")
                    .arg(problem.line)
                    .arg(problem.severity() == TemplateCheck::TemplateProblem::Severity::Error
                             ? QStringLiteral("error")
                             : QStringLiteral("warning"),
                         problem.found);
    EXPECT_EQ(seen, QStringList({QStringLiteral("2 error "), QStringLiteral("4 error "),
                                 QStringLiteral("5 warning ［概要］"),
                                 QStringLiteral("5 warning [タイトル ]")}));
    // problemCount agrees with the number of problems passed to the callback. The look-alike
    // warning's message names the placeholder it resembles.
    EXPECT_EQ(report.problemCount, 4);
    ASSERT_EQ(problems.size(), 4);
    EXPECT_TRUE(problems[2].message.contains(QStringLiteral("[概要] のことなら")))
        << problems[1].message.toStdString();
}

} // namespace
