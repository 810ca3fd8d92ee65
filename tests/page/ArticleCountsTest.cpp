/*
 * Table-driven tests of ArticleCounts. CountCharacters is checked on HTML snippets. Tags,
 * comments, STYLE and SCRIPT contents and white space (full-width space and &nbsp; included) count
 * nothing. A character reference counts as one character, and an unknown one stays text. A
 * combining mark, an emoji with its modifier or joiner sequence, or a flag pair counts once.
 * CountArticle is then checked on a MemoryArticleFields whose body alone changes between steps,
 * for the body count, the article count and the manuscript sheets.
 */
#include "page/ArticleCounts.h"

#include "core/MemoryArticleFields.h"

#include <gtest/gtest.h>

using namespace ArticleCounts;

namespace {

// One case: its name is the test's name, html the input, characters the expected count.
struct CountCase {
    const char* name;
    QString html;
    qint64 characters;

    // Prints only the name, so a failing case is shown by name rather than as a QString's bytes.
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class Counting : public ::testing::TestWithParam<CountCase> {};

TEST_P(Counting, CountsWhatAReaderSees)
{
    // On failure the visible text the count was taken from is printed alongside.
    EXPECT_EQ(CountCharacters(GetParam().html), GetParam().characters)
        << VisibleText(GetParam().html).toStdString();
}

// Each case's name becomes its test name, so names must be unique and made of letters, digits and
// underscores. For example, "a&nbsp;b" gives 2 while "<P>&nbsp;</P>" gives 0, and "&foo;" gives
// its five characters.
INSTANTIATE_TEST_SUITE_P(
    ArticleCounts, Counting,
    ::testing::Values(
        CountCase{"empty", QString(), 0},
        CountCase{"latin_and_kana", QStringLiteral("abcかな漢字"), 7},
        CountCase{"combining_voiced_mark_counts_once", QStringLiteral("か\u3099き"), 2},
        CountCase{"emoji_with_skin_tone_counts_once", QStringLiteral("👍🏽"), 1},
        CountCase{"emoji_zero_width_joiner_sequence", QStringLiteral("👨‍👩‍👧x"), 2},
        CountCase{"flag_pair", QStringLiteral("🇯🇵"), 1},
        CountCase{"full_width_space_is_white_space", QStringLiteral("春　夏"), 2},
        CountCase{"spaces_tabs_and_line_breaks", QStringLiteral("a b\r\nc\td\n"), 4},
        CountCase{"paragraph_markup", QStringLiteral("<P>春</P>\r\n<P>夏</P>"), 2},
        CountCase{"inline_markup_with_attributes",
                  QStringLiteral("<FONT color=\"#ff0000\" size=\"3\">赤</FONT>字"), 2},
        CountCase{"br_tags", QStringLiteral("一<BR><BR>\r\n二<br>三"), 3},
        CountCase{"empty_paragraph_with_nbsp", QStringLiteral("<P>&nbsp;</P>"), 0},
        CountCase{"nbsp_between_words", QStringLiteral("a&nbsp;b"), 2},
        CountCase{"named_and_numeric_references",
                  QStringLiteral("&amp;&lt;&#12354;&#x3042;&#128512;"), 5},
        CountCase{"unknown_reference_stays_text", QStringLiteral("&foo;"), 5},
        CountCase{"lone_less_than_is_text", QStringLiteral("a < b"), 3},
        CountCase{"comment", QStringLiteral("<!-- メモ -->a"), 1},
        CountCase{"style_and_script_contents",
                  QStringLiteral("<STYLE>p { color: red }</STYLE>x<script>var y;</script>"), 1},
        CountCase{"picture_tag", QStringLiteral("<IMG BORDER=\"0\" SRC=\"a.gif\" ALT=\"ロゴ\">"),
                  0},
        CountCase{"encoded_emoji_with_modifier", QStringLiteral("&#128077;&#127997;"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Wraps paragraphs in a full HTML document, so the counts must find the body themselves.
QString editorDocument(const QString& paragraphs)
{
    return QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n") + paragraphs +
           QStringLiteral("</BODY></HTML>");
}

// The article count here is title 1 plus subtitle 3 (its space excluded) plus header 4. The
// footer's &nbsp; paragraph adds 0.
TEST(ArticleCounts, BodyArticleAndSheets)
{
    MemoryArticleFields fields;
    fields.setText(ArticleText::Title, QStringLiteral("桜"));
    fields.setText(ArticleText::SubTitle, QStringLiteral("春の 花"));
    // Neither the date nor the author is part of the article's text.
    fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
    fields.setText(ArticleText::WrittenBy, QStringLiteral("山田"));
    fields.setDocumentHTML(ArticlePart::Header, editorDocument(QStringLiteral("<P>ヘッダー</P>")));
    fields.setDocumentHTML(ArticlePart::Footer, editorDocument(QStringLiteral("<P>&nbsp;</P>")));

    // Only the body is replaced on each call. The other fields keep their texts, so the article
    // count is always the body plus 8.
    const auto countsWithBody = [&](const QString& paragraphs) {
        fields.setDocumentHTML(ArticlePart::Body, editorDocument(paragraphs));
        return CountArticle(fields);
    };

    // An empty-looking body counts 0 characters and needs no sheet.
    Counts counts = countsWithBody(QStringLiteral("<P>&nbsp;</P>"));
    EXPECT_EQ(counts.bodyCharacters, 0);
    EXPECT_EQ(counts.articleCharacters, 1 + 3 + 4);
    EXPECT_EQ(counts.manuscriptSheets, 0);

    counts =
        countsWithBody(QStringLiteral("<P>") + QString(200, u'あ') + QStringLiteral("</P>\r\n<P>") +
                       QString(200, u'い') + QStringLiteral("</P>"));
    EXPECT_EQ(counts.bodyCharacters, 400);
    // Two paragraphs of 200 fill 11 lines each.
    EXPECT_EQ(counts.manuscriptSheets, 2);

    // The full-width space is not counted, so 400 plus one gives 401.
    counts =
        countsWithBody(QStringLiteral("<P>") + QString(400, u'あ') + QStringLiteral("　う</P>"));
    EXPECT_EQ(counts.bodyCharacters, 401);
    EXPECT_EQ(counts.articleCharacters, 401 + 8);
    EXPECT_EQ(counts.manuscriptSheets, 2);
}

} // namespace
