/*
 * Checks the two text helpers the editor uses on the way into and out of the page.
 * finishSerialisedHtml runs over a table of cases: characters code page 932 can hold, best-fit
 * pairs included, stay as they are, while others become decimal character references. A surrogate
 * pair gives one reference for the whole code point, and an at sign that starts a line becomes a
 * reference. javaScriptLiteral must quote and escape whatever would end or break a string literal.
 */
#include "platform/editor/DocumentText.h"

#include <gtest/gtest.h>

namespace {

struct FinishCase {
    std::string name;
    QString in;
    QString out;
};

class FinishSerialisedHtml : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishSerialisedHtml, WritesCodePageSafeLines)
{
    EXPECT_EQ(DocumentText::finishSerialisedHtml(GetParam().in), GetParam().out);
}

// Each case's name field becomes the test name suffix, so every name must be unique and valid as
// an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishSerialisedHtml,
    ::testing::Values(
        FinishCase{"PlainAsciiUnchanged", "<P>one</P>\r\n<P>two</P>", "<P>one</P>\r\n<P>two</P>"},
        FinishCase{"Cp932CharactersKept", QString::fromUtf8("<P>日本語 ～ ① ｶﾅ</P>"),
                   QString::fromUtf8("<P>日本語 ～ ① ｶﾅ</P>")},
        // The writer maps these to their code page 932 counterparts.
        FinishCase{"BestFitPairsKeptAsCharacters",
                   QString::fromUtf8("<P>\u301C\u2016\u2212\u2014\u00A2\u00A3\u00AC</P>"),
                   QString::fromUtf8("<P>\u301C\u2016\u2212\u2014\u00A2\u00A3\u00AC</P>")},
        FinishCase{"BestFitPairBesideAnEmoji", QString::fromUtf8("<P>\u301C😀</P>"),
                   QString::fromUtf8("<P>\u301C&#128512;</P>")},
        FinishCase{"AccentBecomesReference", QString::fromUtf8("<P>café</P>"), "<P>caf&#233;</P>"},
        FinishCase{"SurrogatePairIsOneReference", QString::fromUtf8("<P>😀日</P>"),
                   QString::fromUtf8("<P>&#128512;日</P>")},
        FinishCase{"HangulBecomesReference", QString::fromUtf8("한"), "&#54620;"},
        FinishCase{"AtAfterCrLf", "<PRE>a\r\n@b</PRE>", "<PRE>a\r\n&#64;b</PRE>"},
        FinishCase{"AtAfterLoneLf", "<P>a\n@b</P>", "<P>a\n&#64;b</P>"},
        FinishCase{"AtAfterLoneCr", "<P>a\r@b</P>", "<P>a\r&#64;b</P>"},
        FinishCase{"AtAtStart", "@FVBodyEnd", "&#64;FVBodyEnd"},
        FinishCase{"AtInsideLineKept", "<P>mail@example.com</P>", "<P>mail@example.com</P>"},
        FinishCase{"BothRulesTogether", QString::fromUtf8("\n@é\n@"), "\n&#64;&#233;\n&#64;"}),
    [](const auto& info) { return info.param.name; });

TEST(JavaScriptLiteral, EscapesWhatEndsOrBreaksAString)
{
    EXPECT_EQ(DocumentText::javaScriptLiteral(QString()), "\"\"");
    EXPECT_EQ(DocumentText::javaScriptLiteral("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(DocumentText::javaScriptLiteral("a\r\nb\tc"), "\"a\\r\\nb\\u0009c\"");
    EXPECT_EQ(DocumentText::javaScriptLiteral(QString(QChar(0x2028)) + QChar(0x2029)),
              "\"\\u2028\\u2029\"");
    EXPECT_EQ(DocumentText::javaScriptLiteral(QString::fromUtf8("日本'</script>")),
              QString::fromUtf8("\"日本'</script>\""));
}

} // namespace
