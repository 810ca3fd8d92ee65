/*
 * Tests ManuscriptLines, which counts how many lines of a 20-square manuscript sheet an HTML body
 * fills, and ManuscriptSheets, which turns that into sheets of 20 lines. The table cases build
 * HTML with paragraph() and repeated() and compare the line count. Together they pin down these
 * rules: each paragraph opens with one empty square; half-width characters share a square two at a
 * time; closing punctuation may hang past the line end; a BR starts a line without an indent.
 * Source line breaks and empty paragraphs add no line on their own.
 */
#include "page/ManuscriptSheets.h"

#include <gtest/gtest.h>

using namespace ArticleCounts;

namespace {

// char16_t holds a single UTF-16 unit, so c must lie in the basic plane. Characters beyond it are
// written out as literals in the cases instead.
QString repeated(char16_t c, qsizetype n)
{
    return QString(n, QChar(c));
}

QString paragraph(const QString& text)
{
    // The CRLF after </P> mirrors the editor's output. It is not counted, as
    // source_line_breaks_are_no_lines confirms.
    return QStringLiteral("<P>") + text + QStringLiteral("</P>\r\n");
}

struct LinesCase {
    const char* name;
    QString html;
    qint64 lines;

    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
};

class ManuscriptLayout : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ManuscriptLayout, FillsTheLinesAWriterFills)
{
    EXPECT_EQ(ManuscriptLines(GetParam().html), GetParam().lines);
}

// 19 characters after the paragraph's empty square fill one line exactly.
const QString kFullLine = repeated(u'あ', 19);

// Worked counts: 38 half-width characters take 19 squares, which with the indent makes 20, so one
// line; a 39th overflows to a second line. In "2026年" plus 14 あ plus "1月", the count is indent 1 +
// "2026" 2 + 年 1 + 14 + a lone "1" 1 + 月 1 = 20. The lone digit takes a square of its own, since
// the pair was broken by full-width characters.
INSTANTIATE_TEST_SUITE_P(
    ArticleCounts, ManuscriptLayout,
    ::testing::Values(
        LinesCase{"nothing", QString(), 0},
        LinesCase{"only_empty_paragraphs",
                  paragraph(QStringLiteral("&nbsp;")) + QStringLiteral("<P><BR></P>"), 0},
        LinesCase{"indent_and_19_characters_fill_a_line", paragraph(kFullLine), 1},
        LinesCase{"the_20th_character_starts_a_line", paragraph(kFullLine + u'い'), 2},
        LinesCase{"typed_full_width_indent_is_the_indent",
                  paragraph(QStringLiteral("　") + kFullLine), 1},
        LinesCase{"each_paragraph_starts_a_line",
                  paragraph(QStringLiteral("春")) + paragraph(QStringLiteral("夏")) +
                      paragraph(QStringLiteral("秋")),
                  3},
        LinesCase{"period_at_the_head_hangs", paragraph(kFullLine + QStringLiteral("。")), 1},
        LinesCase{"comma_at_the_head_hangs",
                  paragraph(kFullLine + QStringLiteral("、") + repeated(u'い', 20)), 2},
        LinesCase{"closing_bracket_and_period_hang_together",
                  paragraph(QStringLiteral("「") + repeated(u'あ', 18) + QStringLiteral("」。")),
                  1},
        LinesCase{"period_inside_a_line_takes_a_square",
                  paragraph(repeated(u'あ', 18) + QStringLiteral("。い")), 2},
        LinesCase{"opening_bracket_does_not_hang", paragraph(kFullLine + QStringLiteral("「")), 2},
        LinesCase{"half_width_two_to_a_square", paragraph(QString(38, u'a')), 1},
        LinesCase{"half_width_past_the_line", paragraph(QString(39, u'7')), 2},
        LinesCase{"half_width_pairs_restart_after_full_width",
                  paragraph(QStringLiteral("2026年") + repeated(u'あ', 14) + QStringLiteral("1月")),
                  1},
        LinesCase{"line_break_continues_without_indent",
                  paragraph(QStringLiteral("一行目<BR>") + repeated(u'い', 20)), 2},
        LinesCase{"two_line_breaks_leave_an_empty_line", paragraph(QStringLiteral("一<BR><BR>二")),
                  3},
        LinesCase{"empty_paragraph_between_leaves_an_empty_line",
                  paragraph(QStringLiteral("春")) + paragraph(QStringLiteral("&nbsp;")) +
                      paragraph(QStringLiteral("夏")),
                  3},
        LinesCase{"break_at_paragraph_end_adds_no_line",
                  paragraph(QStringLiteral("春<BR>")) + paragraph(QStringLiteral("夏")), 2},
        LinesCase{"inline_markup_stays_in_the_line",
                  paragraph(repeated(u'あ', 9) + QStringLiteral("<STRONG>") + repeated(u'い', 9) +
                            QStringLiteral("</STRONG><FONT size=\"3\">う</FONT>")),
                  1},
        LinesCase{"list_items_are_paragraphs",
                  QStringLiteral("<UL>\r\n<LI>一</LI>\r\n<LI>二</LI></UL>\r\n<H2>見出し</H2>"), 3},
        LinesCase{"a_character_of_several_code_points_takes_one_square",
                  paragraph(repeated(u'あ', 17) + QStringLiteral("か\u3099👨‍👩‍👧")),
                  1},
        LinesCase{"source_line_breaks_are_no_lines", QStringLiteral("<P>春\r\n夏</P>"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// 20 one-character paragraphs make 20 lines, which is one sheet; a 21st paragraph starts a second
// sheet.
TEST(ManuscriptSheets, TwentyLinesMakeASheet)
{
    EXPECT_EQ(ManuscriptSheets(QString()), 0);
    QString twenty;
    for (int i = 0; i < 20; ++i)
        twenty += paragraph(QStringLiteral("一"));
    EXPECT_EQ(ManuscriptSheets(twenty), 1);
    EXPECT_EQ(ManuscriptSheets(twenty + paragraph(QStringLiteral("二"))), 2);
    // 400 characters in one paragraph do not fit one sheet: the indent
    // pushes the last one onto the 21st line.
    EXPECT_EQ(ManuscriptSheets(paragraph(repeated(u'あ', 400))), 2);
    // 399 characters plus the 1-square indent make 400 squares, exactly 20 lines of 20, so one
    // sheet.
    EXPECT_EQ(ManuscriptSheets(paragraph(repeated(u'あ', 399))), 1);
}

} // namespace
