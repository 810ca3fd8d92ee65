/*
 * Tests the clipboard behaviour of the HTML editor through its ExecCommand copy, cut and paste
 * commands and through keyboard shortcuts. Copying a whole document must put a plain-text form on
 * the clipboard, checked against a table of documents. A selection copy also carries HTML, and cut
 * and paste move formatting between editors. Each test sets the document, selects or places the
 * caret, runs the command and then reads the system clipboard or the editor's body HTML.
 */
#include "EditorTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace EditorHarness;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Reads only the plain-text form of whatever the clipboard holds.
QString clipboardText()
{
    return QGuiApplication::clipboard()->mimeData()->text();
}

struct PlainTextCase {
    std::string name;
    // Lets GoogleTest print a case by its name in failure output.
    friend void PrintTo(const PlainTextCase& c, std::ostream* os) { *os << c.name; }
    const char* document;
    QString text;
};

class CopyOfWholeDocument : public EditorTableTest<PlainTextCase> {};

TEST_P(CopyOfWholeDocument, PutsThePlainTextFormOnTheClipboard)
{
    // Seeding "stale" makes the test fail if the copy wrote nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    editor().setDocumentHTML(QString::fromUtf8(GetParam().document));
    editor().ExecCommand(DECMD_SELECTALL);
    editor().ExecCommand(DECMD_COPY);
    EXPECT_EQ(clipboardText(), GetParam().text);
}

// Paragraphs are joined by CRLF with none after the last, and an empty paragraph adds an empty
// line. A final placeholder <br> in a paragraph adds nothing, so "y<br><br>" ends with one CRLF.
// Spaces collapse except inside <pre>, and &nbsp; becomes a plain space.
INSTANTIATE_TEST_SUITE_P(
    Documents, CopyOfWholeDocument,
    ::testing::Values(
        PlainTextCase{"EmptyDocument", "", ""},
        PlainTextCase{"ThreeParagraphs", "<p>one</p><p>two</p><p>three</p>",
                      "one" + CRLF + "two" + CRLF + "three"},
        PlainTextCase{"LineBreakAndEmptyParagraph", "<p>a<br>b</p><p></p><p>c</p>",
                      "a" + CRLF + "b" + CRLF + CRLF + "c"},
        PlainTextCase{"TrailingEmptyParagraphIsALine", "<p>a</p><p>&nbsp;</p>", "a" + CRLF},
        PlainTextCase{"FormattingDropped", "<p><b>bo</b>ld <a href='http://x/'>link</a></p>",
                      "bold link"},
        PlainTextCase{"SpacesCollapseOutsidePre", "<p>a  b\n c </p><pre>x\n  y</pre>",
                      "a b c" + CRLF + "x" + CRLF + "  y"},
        PlainTextCase{"BlocksInsideBlocks",
                      "<div><p>x</p>y</div><table><tr><td>1</td><td>2</td></tr></table>",
                      "x" + CRLF + "y" + CRLF + "1" + CRLF + "2"},
        PlainTextCase{"PlaceholderBreakAtParagraphEnd", "<p>x<br></p><p>y<br><br></p>",
                      "x" + CRLF + "y" + CRLF},
        PlainTextCase{"JapaneseAndNonBreakingSpace", "<p>日本&nbsp;語</p><p>ｶﾅ</p>",
                      QString::fromUtf8("日本 語") + CRLF + QString::fromUtf8("ｶﾅ")}),
    CaseName());

class Clipboard : public EditorTest {};

TEST_F(Clipboard, CopyOfASelectionKeepsItsFormattingAsHtml)
{
    editor().setDocumentHTML(QStringLiteral("<p>abc <b>def ghi</b></p><p>jkl</p>"));
    selectText(editor(), QStringLiteral("def"));
    editor().ExecCommand(DECMD_COPY);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("def"));
    // The HTML form holds only the selected fragment inside its bold element, written with
    // upper-case tag names.
    EXPECT_EQ(data->html(), QStringLiteral("<B>def</B>"));
}

TEST_F(Clipboard, CopyWithoutSelectionLeavesTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    editor().setDocumentHTML(QStringLiteral("<p>abc</p>"));
    placeCaretAfter(editor(), QStringLiteral("ab"));
    editor().ExecCommand(DECMD_COPY);
    // With only a caret, the copy must leave the previous clipboard text alone.
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
}

TEST_F(Clipboard, CutAndPasteCarryFormattingToAnotherEditor)
{
    editor().setDocumentHTML(QStringLiteral("<p>one <b>two</b> three</p><p>four</p>"));
    selectText(editor(), QStringLiteral("two"));
    editor().ExecCommand(DECMD_CUT);
    // The two spaces left around the cut word survive, one of them as &nbsp;.
    EXPECT_EQ(bodyOf(editor().DocumentHTML()),
              QString(CRLF + "<P>one &nbsp;three</P>" + CRLF + "<P>four</P>"));

    // Pasting into a second editor shows that the formatting travels through the system clipboard.
    auto other = makeShownEditor();
    other->setDocumentHTML(QStringLiteral("<p>x</p>"));
    placeCaretAfter(*other, QStringLiteral("x"));
    other->ExecCommand(DECMD_PASTE);
    EXPECT_EQ(bodyOf(other->DocumentHTML()), QString(CRLF + "<P>x<B>two</B></P>"));
}

TEST_F(Clipboard, PastedPlainTextLinesBecomeParagraphs)
{
    // The first pasted line joins the caret's paragraph, and each later line becomes its own
    // paragraph.
    QGuiApplication::clipboard()->setText(QStringLiteral("first\nsecond"));
    editor().setDocumentHTML(QStringLiteral("<p>x</p>"));
    placeCaretAfter(editor(), QStringLiteral("x"));
    editor().ExecCommand(DECMD_PASTE);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()),
              QString(CRLF + "<P>xfirst</P>" + CRLF + "<P>second</P>"));
}

TEST_F(Clipboard, KeyboardCopyUsesThePlainTextFormToo)
{
    editor().setDocumentHTML(QStringLiteral("<p>one</p><p>two<br></p>"));
    focusEditor(editor());
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    // The shortcuts go to the focus proxy, where the page receives keys. The clipboard changes
    // asynchronously, hence the wait of up to 5000 ms.
    QTest::keyClick(editor().focusProxy(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor().focusProxy(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([] { return clipboardText() != QLatin1String("stale"); }, 5000));
    // Same plain-text form as DECMD_COPY gives: the placeholder <br> after "two" adds no line.
    EXPECT_EQ(clipboardText(), QString("one" + CRLF + "two"));
}

} // namespace
