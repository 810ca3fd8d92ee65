#include "page/basTransformHTML.h"

#include "BlockFragmentCases.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

using basTransformHTML::AddHTMLTag;
using basTransformHTML::ExtractBODYSource;

namespace {

struct ExtractCase {
    const char* name;
    QString document;
    QString fragment;

    friend void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }
};

class ExtractBODYSourceCases : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBODYSourceCases, YieldsTheFragment)
{
    const QString document = GetParam().document;
    EXPECT_EQ(ExtractBODYSource(document), GetParam().fragment);
    EXPECT_EQ(document, GetParam().document);
}

INSTANTIATE_TEST_SUITE_P(
    basTransformHTML, ExtractBODYSourceCases,
    ::testing::Values(
        ExtractCase{"two_paragraphs", "<HTML><BODY><P>a</P><P>b</P></BODY></HTML>",
                    "a<BR><BR>\r\nb"},
        ExtractCase{"paragraphs_on_their_own_lines",
                    "<BODY>\r\n<P>one</P>\r\n<P>two</P>\r\n</BODY>", "one<BR><BR>\r\ntwo"},
        ExtractCase{"editor_document",
                    "<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n<P>一</P>\r\n"
                    "<P>二</P>\r\n<P>三</P></BODY></HTML>",
                    "一<BR><BR>\r\n二<BR><BR>\r\n三"},
        // Row 3 ("<P></P>") runs before row 7 ("</P><P>"), so the empty
        // paragraph is replaced and the boundaries around it are left.
        ExtractCase{"empty_paragraph_between_two", "<BODY><P>a</P><P></P><P>b</P></BODY>",
                    "a</P><BR><BR>\r\n<P>b"},
        ExtractCase{"lower_case_paragraphs_have_no_closing_P", "<BODY><p>a</p></BODY>", ""},
        ExtractCase{"mixed_case_boundaries", "<BODY><P>a</p><P>b</P>\r\n<p>c</P></BODY>",
                    "a<BR><BR>\r\nb<BR><BR>\r\nc"},
        ExtractCase{"no_paragraph", "<BODY>text</BODY>", ""},
        ExtractCase{"no_body_at_all", "<P>a</P>", ""},
        ExtractCase{"body_not_closed", "<BODY><P>a</P>", ""},
        ExtractCase{"runs_to_the_last_closing_body", "<BODY><P>a</P></BODY><P>b</P></BODY>",
                    "a</P></BODY><P>b"},
        // Without "<BODY>" the inner text starts at the sixth character.
        ExtractCase{"closing_body_without_opening", "<HTML><P>x</P></BODY>", "<P>x"},
        ExtractCase{"text_before_first_tag_end_is_dropped", "<BODY>ab<P class=\"c\">x</P></BODY>",
                    "x"},
        ExtractCase{"only_the_last_closing_P_goes", "<BODY><P>a</P>b</P></BODY>", "a</P>b"},
        ExtractCase{"empty_document", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(basTransformHTML, AddHTMLTagWritesEightLinesWithoutAFinalLineEnd)
{
    EXPECT_EQ(AddHTMLTag(QString()),
              QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                             "<P></P>\r\n</BODY>\r\n</HTML>"));
    EXPECT_EQ(AddHTMLTag(QStringLiteral("a\r\nb<BR>")),
              QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                             "<P>a\r\nb<BR></P>\r\n</BODY>\r\n</HTML>"));
}

TEST(basTransformHTML, ExtractGivesBackWhatAddHTMLTagWrapped)
{
    const QStringList unchanged = {
        QString(),
        QStringLiteral("本文"),
        QStringLiteral("a<BR><BR>\r\nb"),
        QStringLiteral("x</P>y"), // the wrapper's own "</P>" is the last one
        QStringLiteral("<B>bold</B> and <A HREF=\"x.html\">link</A>"),
        QStringLiteral("<BODY>inner</BODY>"),
    };
    for (const QString& fragment : unchanged)
        EXPECT_EQ(ExtractBODYSource(AddHTMLTag(fragment)), fragment) << fragment.toStdString();

    EXPECT_EQ(ExtractBODYSource(AddHTMLTag(QStringLiteral("x</P><P>y"))),
              QStringLiteral("x<BR><BR>\r\ny"));
    EXPECT_EQ(ExtractBODYSource(AddHTMLTag(QStringLiteral("x</p>\r\n<p>y"))),
              QStringLiteral("x<BR><BR>\r\ny"));
}

// --- Bodies with lists, headings, quotes, tables --------------------------

// The parse errors an HTML5 parser (html5lib, the one Debian packages) finds
// in each fragment read as the content of a <div>, one line per fragment.
QStringList html5ParseErrors(const QStringList& fragments)
{
    static const char* const script = R"(
import sys, html5lib
for fragment in sys.argv[1:]:
    parser = html5lib.HTMLParser()
    parser.parseFragment(fragment, container='div')
    print(';'.join(str(e[1]) for e in parser.errors))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + fragments);
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("html5lib did not run: ") +
                QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
}

class BlockBodies : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockBodies, ComeOutWithoutParagraphTagsAroundTheBlocks)
{
    const QString document = QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>") +
                             GetParam().body + QStringLiteral("</BODY></HTML>");
    EXPECT_EQ(ExtractBODYSource(document), GetParam().fragment);
}

TEST_P(BlockBodies, GoBackIntoADocumentThatGivesTheSameFragment)
{
    const QString document = AddHTMLTag(GetParam().fragment);
    EXPECT_EQ(ExtractBODYSource(document), GetParam().fragment) << document.toStdString();
    EXPECT_TRUE(document.startsWith(
        QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n")));
    EXPECT_TRUE(document.endsWith(QStringLiteral("\r\n</BODY>\r\n</HTML>")));
}

INSTANTIATE_TEST_SUITE_P(basTransformHTML, BlockBodies, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(basTransformHTML, BlockFragmentsAndTheirDocumentsParseWithoutErrors)
{
    QStringList fragments;
    for (const BlockCase& c : kBlockCases) {
        fragments << c.fragment;
        // The document's body, as a page that holds it would.
        const QString document = AddHTMLTag(c.fragment);
        fragments << document.sliced(document.indexOf(QLatin1String("<BODY>")) + 6)
                         .chopped(QLatin1String("</BODY>\r\n</HTML>").size());
    }
    const QStringList errors = html5ParseErrors(fragments);
    ASSERT_GE(errors.size(), fragments.size()) << errors.join(u'\n').toStdString();
    for (qsizetype i = 0; i < fragments.size(); ++i)
        EXPECT_EQ(errors[i], QString()) << fragments[i].toStdString();
    // The parser does report the stray paragraph tags a plain cut leaves.
    EXPECT_NE(html5ParseErrors({QStringLiteral("a</P>\r\n<UL><LI>x</LI></UL>")}).value(0),
              QString());
}

TEST(basTransformHTML, BodiesWithoutBlocksKeepTheirParagraphBreaks)
{
    // Inline formatting, tables' and lists' names in text and attributes do
    // not count as blocks.
    EXPECT_EQ(
        ExtractBODYSource(QStringLiteral(
            "<BODY>\r\n<P>UL &lt;OL&gt; <A href=\"t.html#table\">H1</A></P>\r\n<P>b</P></BODY>")),
        QStringLiteral("UL &lt;OL&gt; <A href=\"t.html#table\">H1</A><BR><BR>\r\nb"));
    EXPECT_EQ(AddHTMLTag(QStringLiteral("a<BR><BR>\r\n<BLOCK>")),
              QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                             "<P>a<BR><BR>\r\n<BLOCK></P>\r\n</BODY>\r\n</HTML>"));
}

// Boundaries that touch or overlap each other: the result is that of
// replacing each row of the pattern table through the whole text in turn.
TEST(basTransformHTML, ParagraphBoundariesComeOutAsIfEachRowWereReplacedInTurn)
{
    const auto rowByRow = [](QString fragment) {
        for (const QString& pattern : basTransformHTML::ParagraphBreakPatterns)
            fragment.replace(pattern, basTransformHTML::ParagraphBreak);
        return fragment;
    };
    const QString pieces[] = {
        QStringLiteral("<p>"),  QStringLiteral("</p>"), QStringLiteral("<P>"),
        QStringLiteral("</P>"), QStringLiteral("\r\n"), QStringLiteral("\r"),
        QStringLiteral("<"),    QStringLiteral("/"),    QStringLiteral("p>"),
        QStringLiteral("P>"),   QStringLiteral("x"),    QStringLiteral("本"),
    };
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    std::uniform_int_distribution<int> length(0, 16);
    int withBoundaries = 0;
    for (int round = 0; round < 20000; ++round) {
        QString fragment;
        for (int n = length(random); n > 0; --n)
            fragment += pieces[piece(random)];
        const QString expected = rowByRow(fragment);
        withBoundaries += expected != fragment;
        // "<BODY>>" ends the first tag; the final "</P>" is the last one.
        const QString document =
            QStringLiteral("<BODY>>") + fragment + QStringLiteral("</P></BODY>");
        ASSERT_EQ(ExtractBODYSource(document), expected) << fragment.toStdString();
    }
    EXPECT_GT(withBoundaries, 5000); // the texts did hold boundaries

    // A body of many empty paragraphs, as blank lines in the editor make it:
    // every boundary touches the next one.
    QString blankLines;
    for (int i = 0; i < 20000; ++i)
        blankLines += i % 3 == 0 ? QStringLiteral("<P>x</P>\r\n") : QStringLiteral("<P></P>\r\n");
    ASSERT_EQ(
        ExtractBODYSource(QStringLiteral("<BODY>>") + blankLines + QStringLiteral("</P></BODY>")),
        rowByRow(blankLines));
}

} // namespace
