/*
 * Pins down the exact text that DocumentHTML writes, using the suite's shared editor. That means
 * upper-case tags, double-quoted attributes, a CRLF before each block, &nbsp; in empty paragraphs
 * and numeric references for some characters. Table-driven suites set a document and compare the
 * whole output, then check that a second get and a set of the output give the same text. Another
 * suite changes the live page by script and waits for the new form to appear. Single tests cover
 * NewDocument, typing, input-method composition, repeated sets, and how the output splits when cut
 * the way the page builder cuts it.
 */
#include "EditorTest.h"

#include <QTest>

using namespace EditorHarness;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// One row of the table: name labels the row through CaseName, and PrintTo shows only the name in
// failure output instead of the struct's raw bytes.
struct FormCase {
    std::string name;
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
    QString html;     // set as the document
    QString expected; // the whole serialised document
};

// Used for rows that only care about the body, which it wraps in the fixed head and BODY tags; for
// example bodyCase("EmptyDocument", "", CRLF + "<P>&nbsp;</P>").
FormCase bodyCase(std::string name, const char* html, const QString& body)
{
    return {std::move(name), QString::fromUtf8(html), documentWithBody(body)};
}

class SerialisedForm : public EditorTableTest<FormCase> {};

TEST_P(SerialisedForm, SetThenGetGivesTheFormAndIsStable)
{
    editor().setDocumentHTML(GetParam().html);
    const QString first = editor().DocumentHTML();
    EXPECT_EQ(first, GetParam().expected);
    EXPECT_EQ(editor().DocumentHTML(), first) << "a second get without edits differs";

    // Setting the output back must reproduce it exactly, so the form is a fixed point of a set
    // followed by a get.
    editor().setDocumentHTML(first);
    EXPECT_EQ(editor().DocumentHTML(), first) << "the form does not survive its own round trip";
}

// The rows show the rules one by one. An empty input gets one &nbsp; paragraph. Empty, &nbsp;,
// <br>-only and space-and-empty-<b> paragraphs all become &nbsp;, but two <br> stay. Inline
// content sitting directly in the body is wrapped in P. A nested block begins its own line. '@'
// after a line end becomes &#64;. Emoji and é become decimal references while the CJK characters
// stay as text. The head keeps TITLE and STYLE, while lang and bgcolor are dropped.
INSTANTIATE_TEST_SUITE_P(
    Documents, SerialisedForm,
    ::testing::Values(
        FormCase{"TwoParagraphs", "<p>one</p><p>two</p>",
                 "<HTML><HEAD>" + CRLF + "<TITLE></TITLE></HEAD>" + CRLF + "<BODY>" + CRLF +
                     "<P>one</P>" + CRLF + "<P>two</P></BODY></HTML>"},
        bodyCase("EmptyDocument", "", CRLF + "<P>&nbsp;</P>"),
        bodyCase("UpperCaseInputKept", "<HTML><BODY><P>a</P><P>b</P></BODY></HTML>",
                 CRLF + "<P>a</P>" + CRLF + "<P>b</P>"),
        bodyCase("BoldAndLink", "<p>a <b>bold</b> <a HREF='http://x/?a=1&b=2'>link</a></p>",
                 CRLF + "<P>a <B>bold</B> <A href=\"http://x/?a=1&amp;b=2\">link</A></P>"),
        bodyCase("FontSizeAndColour", "<p><font size=5 color=#ff0000>big</font></p>",
                 CRLF + "<P><FONT size=\"5\" color=\"#ff0000\">big</FONT></P>"),
        bodyCase("Alignment", "<p align=center>c</p><p style='text-align: right;'>r</p>",
                 CRLF + "<P align=\"center\">c</P>" + CRLF +
                     "<P style=\"text-align: right;\">r</P>"),
        bodyCase("EmptyParagraphsInAnyForm",
                 "<p>a</p><p></p><p>&nbsp;</p><p><br></p><p> <b></b> </p><p>b</p>",
                 CRLF + "<P>a</P>" + CRLF + "<P>&nbsp;</P>" + CRLF + "<P>&nbsp;</P>" + CRLF +
                     "<P>&nbsp;</P>" + CRLF + "<P>&nbsp;</P>" + CRLF + "<P>b</P>"),
        bodyCase("TwoLineBreaksAreNotEmpty", "<p><br><br></p>", CRLF + "<P><BR><BR></P>"),
        bodyCase("LowerCaseTagsAndDivs", "<div>one</div>\n<div>two<br>three</div>",
                 CRLF + "<DIV>one</DIV>" + CRLF + "<DIV>two<BR>three</DIV>"),
        bodyCase("NestedBlocksEachOnALine", "<div class=box>\n  <p>in</p>\n</div>",
                 CRLF + "<DIV class=\"box\">" + CRLF + "<P>in</P></DIV>"),
        bodyCase("TableAndClassKept",
                 "<table class=\"grid\" border=1><tr><td>1</td><td class=x>2</td></tr></table>",
                 CRLF + "<TABLE class=\"grid\" border=\"1\">" + CRLF + "<TBODY>" + CRLF + "<TR>" +
                     CRLF + "<TD>1</TD>" + CRLF + "<TD class=\"x\">2</TD></TR></TBODY></TABLE>"),
        bodyCase("ListItems", "<ul><li>one</li><li>two</li></ul>",
                 CRLF + "<UL>" + CRLF + "<LI>one</LI>" + CRLF + "<LI>two</LI></UL>"),
        bodyCase("InlineContentInTheBodyIsWrapped", "text <b>directly</b><p>para</p>tail<br>",
                 CRLF + "<P>text <B>directly</B></P>" + CRLF + "<P>para</P>" + CRLF +
                     "<P>tail<BR></P>"),
        bodyCase("EscapedText", "<p>\"q\" &lt;t&gt; &amp; a&nbsp;b</p>",
                 CRLF + "<P>\"q\" &lt;t&gt; &amp; a&nbsp;b</P>"),
        bodyCase("AttributeQuoting", "<p title='say \"hi\" &amp; go'>x</p>",
                 CRLF + "<P title=\"say &quot;hi&quot; &amp; go\">x</P>"),
        bodyCase("CharactersOutsideTheCodePage", "<p>😀 é 日本 ～ ①</p>",
                 CRLF + QString::fromUtf8("<P>&#128512; &#233; 日本 ～ ①</P>")),
        bodyCase("NoLineBeginsWithAt", "<pre>a\n@b</pre><p>x\n@y</p>",
                 CRLF + "<PRE>a\n&#64;b</PRE>" + CRLF + "<P>x\n&#64;y</P>"),
        bodyCase("CommentKept", "<p>a<!-- note -->b</p>", CRLF + "<P>a<!-- note -->b</P>"),
        bodyCase("ImageAndLineBreakAreVoid", "<p><img src=\"a.png\" alt=\"A\">x<br>y</p>",
                 CRLF + "<P><IMG src=\"a.png\" alt=\"A\">x<BR>y</P>"),
        FormCase{"HeadKeepsTitleAndStyle",
                 "<html lang=ja><head><title>T&amp;</title><style>p{color:red}</style></head>"
                 "<body bgcolor=white><p>x</p></body></html>",
                 "<HTML><HEAD>" + CRLF + "<TITLE>T&amp;</TITLE>" + CRLF +
                     "<STYLE>p{color:red}</STYLE></HEAD>" + CRLF + "<BODY>" + CRLF +
                     "<P>x</P></BODY></HTML>"}),
    CaseName());

// A change made in the document after it was written out once shows in the
// next write: whatever it changed, wherever it is.
struct ChangeCase {
    // Same row shape as FormCase; the script runs with p bound to all paragraphs of
    // kChangedDocument and b bound to its first bold element.
    std::string name;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
    QString script; // changes the document of kChangedDocument
    QString body;   // the body written out after it
};

// Three paragraphs holding text, an inline element and an attribute, so the changes can hit each
// kind of node.
const QString kChangedDocument =
    QStringLiteral("<p>one</p><p>two <b>bold</b></p><p align=right>three</p>");
// Its three paragraphs as written out.
const QString kOne = QStringLiteral("<P>one</P>");
const QString kTwo = QStringLiteral("<P>two <B>bold</B></P>");
const QString kThree = QStringLiteral("<P align=\"right\">three</P>");

// A written-out body of these blocks, each on a line of its own.
QString blocks(const QStringList& written)
{
    // Example: blocks({kOne, kThree}) gives CRLF + "<P>one</P>" + CRLF + "<P
    // align=\"right\">three</P>".
    return CRLF + written.join(CRLF);
}

class ChangedDocument : public EditorTableTest<ChangeCase> {};

TEST_P(ChangedDocument, IsWrittenOutAsItIsNow)
{
    editor().setDocumentHTML(kChangedDocument);
    // The first write must give the known form; otherwise a wrong result could come from the
    // set-up rather than from the change.
    ASSERT_EQ(bodyOf(editor().DocumentHTML()), blocks({kOne, kTwo, kThree}));
    // A change by script, reported as typing is.
    runInPage(editor(), QStringLiteral("(() => { const p = document.querySelectorAll('p'), "
                                       "b = document.querySelector('b'); %1; "
                                       "document.body.dispatchEvent(new Event('input', "
                                       "{ bubbles: true })); return true; })()")
                            .arg(GetParam().script));
    // The result is read back by polling, because one row makes its change only in the next
    // animation frame and dispatches its own input event then.
    EXPECT_TRUE(waitUntil([&] { return bodyOf(editor().DocumentHTML()) == GetParam().body; }, 5000))
        << bodyOf(editor().DocumentHTML()).toStdString();
}

// In ParagraphChangedWhileOutOfTheDocument a paragraph is removed, edited while detached and put
// back first, and the output must show that edit. ParagraphEmptied shows that the &nbsp; rule
// holds for edits too. BlockPutInside shows that a nested DIV starts its own line.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedDocument,
    ::testing::Values(
        ChangeCase{"TextInsideAnElement", "b.firstChild.data = 'BOLD'",
                   blocks({kOne, "<P>two <B>BOLD</B></P>", kThree})},
        ChangeCase{"AttributeOfAParagraph", "p[2].setAttribute('align', 'center')",
                   blocks({kOne, kTwo, "<P align=\"center\">three</P>"})},
        ChangeCase{"AttributeInside", "b.setAttribute('title', 't')",
                   blocks({kOne, "<P>two <B title=\"t\">bold</B></P>", kThree})},
        ChangeCase{"ElementAdded",
                   "p[0].appendChild(document.createElement('i')).textContent = 'x'",
                   blocks({"<P>one<I>x</I></P>", kTwo, kThree})},
        ChangeCase{"ParagraphRemoved", "p[1].remove()", blocks({kOne, kThree})},
        ChangeCase{"ParagraphChangedWhileOutOfTheDocument",
                   "p[1].remove(); requestAnimationFrame(() => { b.firstChild.data = 'later'; "
                   "document.body.insertBefore(p[1], p[0]); document.body.dispatchEvent("
                   "new Event('input', { bubbles: true })); })",
                   blocks({"<P>two <B>later</B></P>", kOne, kThree})},
        ChangeCase{"ContentReplaced", "p[0].innerHTML = 'new <u>u</u>'",
                   blocks({"<P>new <U>u</U></P>", kTwo, kThree})},
        ChangeCase{"ParagraphEmptied", "p[0].textContent = ''",
                   blocks({"<P>&nbsp;</P>", kTwo, kThree})},
        ChangeCase{"BlockPutInside",
                   "p[0].appendChild(document.createElement('div')).textContent = 'd'",
                   blocks({"<P>one" + CRLF + "<DIV>d</DIV></P>", kTwo, kThree})}),
    CaseName());

class DocumentForm : public EditorTest {};

TEST_F(DocumentForm, NewDocumentIsOneEmptyParagraph)
{
    editor().setDocumentHTML(QStringLiteral("<p>old</p>"));
    // NewDocument leaves the same single &nbsp; paragraph that an empty set gives, whatever the
    // document held before.
    editor().NewDocument();
    EXPECT_EQ(editor().DocumentHTML(), documentWithBody(CRLF + "<P>&nbsp;</P>"));
}

TEST_F(DocumentForm, TextTypedIntoANewDocumentLandsInAParagraph)
{
    editor().NewDocument();
    // Key clicks go to focusProxy, so the page must hold the keyboard focus first or the keys are
    // lost.
    focusEditor(editor());
    QTest::keyClicks(editor().focusProxy(), QStringLiteral("ab"));
    QTest::keyClick(editor().focusProxy(), Qt::Key_Return);
    QTest::keyClick(editor().focusProxy(), Qt::Key_C);
    // Waiting for the trailing c</P> means all three keys were handled before the full compare;
    // Return split the text into a second paragraph.
    ASSERT_TRUE(waitUntil(
        [this] { return bodyOf(editor().DocumentHTML()).endsWith(QLatin1String("c</P>")); }, 5000));
    EXPECT_EQ(editor().DocumentHTML(), documentWithBody(CRLF + "<P>ab</P>" + CRLF + "<P>c</P>"));
}

TEST_F(DocumentForm, JapaneseInputMethodComposesInTheBody)
{
    editor().NewDocument();
    focusEditor(editor());
    // A preedit event without attributes puts the uncommitted text into the document, and
    // DocumentHTML already shows it.
    QInputMethodEvent preedit(QString::fromUtf8("にほん"), {});
    QCoreApplication::sendEvent(editor().focusProxy(), &preedit);
    ASSERT_TRUE(waitUntil(
        [this] { return editor().DocumentHTML().contains(QString::fromUtf8("にほん")); }, 5000));

    // An event carrying only a commit string ends the composition: the preedit text gives way to
    // the committed text, leaving a single paragraph.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本"));
    QCoreApplication::sendEvent(editor().focusProxy(), &commit);
    ASSERT_TRUE(waitUntil(
        [this] { return !editor().DocumentHTML().contains(QString::fromUtf8("にほん")); }, 5000));
    EXPECT_EQ(editor().DocumentHTML(), documentWithBody(CRLF + QString::fromUtf8("<P>日本</P>")));
}

TEST_F(DocumentForm, GetAfterSetReturnsTheNewDocumentEachTime)
{
    // Each of the repeated sets on the shared editor must replace the document, so the previous
    // text never shows in the output.
    for (int i = 0; i < 5; ++i) {
        const QString text = QStringLiteral("document %1").arg(i);
        editor().setDocumentHTML(QStringLiteral("<p>") + text + QStringLiteral("</p>"));
        EXPECT_EQ(bodyOf(editor().DocumentHTML()), QString(CRLF + "<P>" + text + "</P>"));
    }
}

// The page builder cuts the body on "<BODY>", "</BODY>" and the last "</P>",
// and turns paragraph boundaries into double line breaks.
QString cutLikeThePageBuilder(const QString& document)
{
    // Worked example for <p>a</p><p>b</p>: inner is "\r\n<P>a</P>\r\n<P>b</P>", g is the '>' of
    // the first <P> and p is the last </P>, so fragment is "a</P>\r\n<P>b" and the replace gives
    // "a<BR><BR>\r\nb".
    const qsizetype b = document.indexOf(QLatin1String("<BODY>"));
    const qsizetype e = document.lastIndexOf(QLatin1String("</BODY>"));
    // 6 is the length of "<BODY>".
    const QString inner = document.mid(b + 6, e - b - 6);
    // Cutting after the first '>' drops the opening tag of the first block, and cutting at the
    // last </P> drops the closing tag of the last block.
    const qsizetype g = inner.indexOf(u'>');
    const qsizetype p = inner.lastIndexOf(QLatin1String("</P>"));
    QString fragment = inner.mid(g + 1, p - g - 1);
    // Every upper- and lower-case mix of the two tags, with and without a CRLF between them,
    // because the cut works on plain text.
    const char* patterns[] = {"<p></p>",     "<p></P>",     "<P></p>",     "<P></P>",
                              "</p><p>",     "</p><P>",     "</P><p>",     "</P><P>",
                              "</p>\r\n<p>", "</p>\r\n<P>", "</P>\r\n<p>", "</P>\r\n<P>"};
    for (const char* pattern : patterns)
        fragment.replace(QLatin1String(pattern), QLatin1String("<BR><BR>\r\n"));
    return fragment;
}

TEST_F(DocumentForm, BodyCutOfTwoParagraphsGivesDoubleLineBreak)
{
    editor().setDocumentHTML(QStringLiteral("<p>a</p><p>b</p>"));
    EXPECT_EQ(cutLikeThePageBuilder(editor().DocumentHTML()), QStringLiteral("a<BR><BR>\r\nb"));

    // The empty middle paragraph is written as &nbsp;, so it survives the cut as &nbsp; between
    // two double breaks.
    editor().setDocumentHTML(QStringLiteral("<p>one <b>x</b></p><p></p><p>two</p>"));
    EXPECT_EQ(cutLikeThePageBuilder(editor().DocumentHTML()),
              QStringLiteral("one <B>x</B><BR><BR>\r\n&nbsp;<BR><BR>\r\ntwo"));
}

} // namespace
