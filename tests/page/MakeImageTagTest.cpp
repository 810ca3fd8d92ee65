/*
 * Checks MakeImageTag against a table of cases, each giving source, alt text, border and link and
 * the exact tag expected. One parameterised test runs every row. The rows show that an empty
 * source gives an empty string. Where there is a source, BORDER and SRC are always written, while
 * ALT and the surrounding anchor appear only when their text is non-empty. The only character that
 * gets escaped is the double quote.
 */
#include "page/basExportAsHTML.h"

#include <gtest/gtest.h>

using basExportAsHTML::MakeImageTag;

namespace {

// One row of the table. tag is the whole expected string, and an empty tag means no output at all.
struct ImageTagCase {
    const char* name;
    QString source, altText, border, link;
    QString tag;

    // gtest calls PrintTo to show a parameter. Printing only the name keeps failure messages
    // readable instead of dumping four QStrings.
    friend void PrintTo(const ImageTagCase& c, std::ostream* os) { *os << c.name; }
};

class MakeImageTagCases : public ::testing::TestWithParam<ImageTagCase> {};

TEST_P(MakeImageTagCases, WritesTheTag)
{
    const ImageTagCase& c = GetParam();
    // Arguments go in source, alt text, border, link order, the same order as the struct's fields,
    // so a row reads left to right like the call.
    EXPECT_EQ(MakeImageTag(c.source, c.altText, c.border, c.link), c.tag);
}

// The lambda turns each row's name into the test's suffix, so names must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    basExportAsHTML, MakeImageTagCases,
    ::testing::Values(
        ImageTagCase{"source_only", "img/a.gif", "", "0", "",
                     R"(<IMG BORDER="0" SRC="img/a.gif">)"},
        ImageTagCase{"every_attribute_and_a_link", "img/a.gif", "ロゴ", "2", "index.html",
                     R"(<A HREF="index.html"><IMG BORDER="2" SRC="img/a.gif" ALT="ロゴ"></A>)"},
        ImageTagCase{"empty_border_is_still_written", "img/a.gif", "", "", "",
                     R"(<IMG BORDER="" SRC="img/a.gif">)"},
        ImageTagCase{"no_source_writes_nothing", "", "ロゴ", "2", "index.html", ""},
        ImageTagCase{"border_text_is_not_checked", "a.gif", "", "2px", "",
                     R"(<IMG BORDER="2px" SRC="a.gif">)"},
        ImageTagCase{"link_without_alt_text", "a.gif", "", "0", "http://example.com/?a=1&b=2",
                     R"(<A HREF="http://example.com/?a=1&b=2"><IMG BORDER="0" SRC="a.gif"></A>)"},
        // A double quote would end the attribute early; every other character
        // (<, >, &, ') is written as it is.
        ImageTagCase{"double_quotes_stay_inside_their_attribute", "a\"b.gif", "say \"hi\" <&'>",
                     "\"1\"", "x\".html",
                     R"(<A HREF="x&quot;.html"><IMG BORDER="&quot;1&quot;" SRC="a&quot;b.gif" )"
                     R"(ALT="say &quot;hi&quot; <&'>"></A>)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
