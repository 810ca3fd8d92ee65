/*
 * Tests the editor's ExecCommand formatting and editing commands on a selection, through two
 * parameterised tables and a few single cases. The first table applies a command to a selected
 * word, checks the resulting body, then checks that undo returns the whole document and redo
 * repeats it. The second table lists commands or arguments that must leave the document unchanged
 * and must not throw. The remaining tests cover unlinking at a caret, select-all formatting, undo
 * history after a new document, and when NewDocument reloads the page.
 */
#include "EditorTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

using namespace EditorHarness;

namespace {

const QString CRLF = QStringLiteral("\r\n");
// Every table case selects "def" in this paragraph unless it gives its own document.
const char* const kPlain = "<p>abc def ghi</p>";

// Each case holds its name, the input document, the text to select, the command number with its
// optional argument, and the expected body after the command.
struct CommandCase {
    std::string name;
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
    const char* document;
    const char* selection; // selected before the command
    int command;
    QVariant argument;
    QString body; // expected body afterwards
};

class CommandOnSelection : public EditorTableTest<CommandCase> {
protected:
    void runCase()
    {
        const CommandCase& c = GetParam();
        // The link prompt is replaced so that Hyperlink gets a fixed URL without a dialog, and
        // "XYZ" is what Paste inserts.
        editor().setLinkPrompt(
            [](QWidget*, const QString&) { return QStringLiteral("http://example.com/"); });
        QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
        editor().setDocumentHTML(QString::fromUtf8(c.document));
        selectText(editor(), QString::fromUtf8(c.selection));
        editor().ExecCommand(c.command, c.argument);
    }
};

TEST_P(CommandOnSelection, ChangesTheSelectionAndUndoRestoresIt)
{
    // Setting the document first lets "before" hold the editor's own serialised form (upper-case
    // tags, CRLF) rather than the input text; runCase then sets the same document again.
    editor().setDocumentHTML(QString::fromUtf8(GetParam().document));
    const QString before = editor().DocumentHTML();

    runCase();
    const QString after = editor().DocumentHTML();
    EXPECT_EQ(bodyOf(after), GetParam().body);

    // Undo must restore the whole document and redo must reproduce it exactly, not only the body.
    editor().ExecCommand(DECMD_UNDO);
    EXPECT_EQ(editor().DocumentHTML(), before) << "undo did not restore the document";
    editor().ExecCommand(DECMD_REDO);
    EXPECT_EQ(editor().DocumentHTML(), after) << "redo did not repeat the command";
}

// Size 0 becomes size 1, and a qint16 argument is accepted like an int. Colours are lower-cased,
// with or without a leading #. Black over red removes the font element instead of nesting one. Cut
// leaves a &nbsp; where two spaces meet.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandOnSelection,
    ::testing::Values(
        CommandCase{"Bold", kPlain, "def", DECMD_BOLD, {}, CRLF + "<P>abc <B>def</B> ghi</P>"},
        CommandCase{"Italic", kPlain, "def", DECMD_ITALIC, {}, CRLF + "<P>abc <I>def</I> ghi</P>"},
        CommandCase{
            "Underline", kPlain, "def", DECMD_UNDERLINE, {}, CRLF + "<P>abc <U>def</U> ghi</P>"},
        CommandCase{"JustifyCenter",
                    kPlain,
                    "def",
                    DECMD_JUSTIFYCENTER,
                    {},
                    CRLF + "<P style=\"text-align: center;\">abc def ghi</P>"},
        CommandCase{"JustifyRight",
                    kPlain,
                    "def",
                    DECMD_JUSTIFYRIGHT,
                    {},
                    CRLF + "<P style=\"text-align: right;\">abc def ghi</P>"},
        CommandCase{"JustifyLeftOfCentred",
                    "<p style='text-align: center;'>abc def ghi</p>",
                    "def",
                    DECMD_JUSTIFYLEFT,
                    {},
                    CRLF + "<P style=\"text-align: left;\">abc def ghi</P>"},
        CommandCase{"FontSize5", kPlain, "def", DECMD_SETFONTSIZE, 5,
                    CRLF + "<P>abc <FONT size=\"5\">def</FONT> ghi</P>"},
        CommandCase{"FontSize0IsSize1", kPlain, "def", DECMD_SETFONTSIZE, 0,
                    CRLF + "<P>abc <FONT size=\"1\">def</FONT> ghi</P>"},
        CommandCase{"FontSize6", kPlain, "def", DECMD_SETFONTSIZE, QVariant::fromValue<qint16>(6),
                    CRLF + "<P>abc <FONT size=\"6\">def</FONT> ghi</P>"},
        CommandCase{"ForeColourWithHash", kPlain, "def", DECMD_SETFORECOLOR, "#FF0000",
                    CRLF + "<P>abc <FONT color=\"#ff0000\">def</FONT> ghi</P>"},
        CommandCase{"ForeColourWithoutHash", kPlain, "def", DECMD_SETFORECOLOR, "0000FF",
                    CRLF + "<P>abc <FONT color=\"#0000ff\">def</FONT> ghi</P>"},
        CommandCase{"BlackOverRed", "<p>abc <font color=#ff0000>def</font> ghi</p>", "def",
                    DECMD_SETFORECOLOR, "000000", CRLF + "<P>abc def ghi</P>"},
        CommandCase{"RemoveFormat",
                    "<p>abc <b><i>def</i></b> ghi</p>",
                    "def",
                    DECMD_REMOVEFORMAT,
                    {},
                    CRLF + "<P>abc def ghi</P>"},
        CommandCase{"Hyperlink",
                    kPlain,
                    "def",
                    DECMD_HYPERLINK,
                    {},
                    CRLF + "<P>abc <A href=\"http://example.com/\">def</A> ghi</P>"},
        CommandCase{"Unlink",
                    "<p>abc <a href='http://x/'>def</a> ghi</p>",
                    "def",
                    DECMD_UNLINK,
                    {},
                    CRLF + "<P>abc def ghi</P>"},
        CommandCase{"Cut", kPlain, "def", DECMD_CUT, {}, CRLF + "<P>abc&nbsp; ghi</P>"},
        CommandCase{"Paste", kPlain, "def", DECMD_PASTE, {}, CRLF + "<P>abc XYZ ghi</P>"}),
    CaseName());

struct NoOpCase {
    std::string name;
    friend void PrintTo(const NoOpCase& c, std::ostream* os) { *os << c.name; }
    const char* document;
    const char* selection; // "" leaves the document without a selection
    int command;
    QVariant argument;
};

class CommandThatDoesNotApply : public EditorTableTest<NoOpCase> {};

TEST_P(CommandThatDoesNotApply, LeavesTheDocumentUnchanged)
{
    const NoOpCase& c = GetParam();
    // An empty clipboard is what makes the Paste case a no-op.
    QGuiApplication::clipboard()->clear();
    editor().setDocumentHTML(QString::fromUtf8(c.document));
    const QString before = editor().DocumentHTML();
    // An empty selection string leaves the caret wherever setting the document put it.
    if (*c.selection)
        selectText(editor(), QString::fromUtf8(c.selection));
    // Rejected arguments must be ignored rather than thrown.
    EXPECT_NO_THROW(editor().ExecCommand(c.command, c.argument));
    EXPECT_EQ(editor().DocumentHTML(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandThatDoesNotApply,
    ::testing::Values(NoOpCase{"UnknownNumber", kPlain, "def", 4999, {}},
                      NoOpCase{"BoldWithoutSelection", kPlain, "", DECMD_BOLD, {}},
                      NoOpCase{"UnlinkWithoutLink", kPlain, "def", DECMD_UNLINK, {}},
                      NoOpCase{"UndoOfFreshDocument", kPlain, "def", DECMD_UNDO, {}},
                      NoOpCase{"RedoWithNothingUndone", kPlain, "def", DECMD_REDO, {}},
                      NoOpCase{"FontSizeTooLarge", kPlain, "def", DECMD_SETFONTSIZE, 9},
                      NoOpCase{"FontSizeNegative", kPlain, "def", DECMD_SETFONTSIZE, -1},
                      NoOpCase{"FontSizeNotANumber", kPlain, "def", DECMD_SETFONTSIZE, "big"},
                      NoOpCase{"ColourName", kPlain, "def", DECMD_SETFORECOLOR, "red"},
                      NoOpCase{"ColourTooShort", kPlain, "def", DECMD_SETFORECOLOR, "#12345"},
                      NoOpCase{"PasteOfEmptyClipboard", kPlain, "def", DECMD_PASTE, {}},
                      NoOpCase{"CopyDoesNotEdit", kPlain, "def", DECMD_COPY, {}},
                      NoOpCase{"SelectAllDoesNotEdit", kPlain, "def", DECMD_SELECTALL, {}}),
    CaseName());

class Commands : public EditorTest {};

TEST_F(Commands, UnlinkWithTheCaretInALinkRemovesTheWholeLink)
{
    editor().setDocumentHTML(QStringLiteral("<p>abc <a href='http://x/'>def</a> ghi</p>"));
    // The caret sits inside the link with nothing selected, yet the whole anchor goes.
    placeCaretAfter(editor(), QStringLiteral("de"));
    editor().ExecCommand(DECMD_UNLINK);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), QString(CRLF + "<P>abc def ghi</P>"));
}

TEST_F(Commands, SelectAllThenFormatAppliesToEveryParagraph)
{
    editor().setDocumentHTML(QStringLiteral("<p>one</p><p>two</p>"));
    editor().ExecCommand(DECMD_SELECTALL);
    // Bold is applied inside each paragraph; no element spans both.
    editor().ExecCommand(DECMD_BOLD);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()),
              QString(CRLF + "<P><B>one</B></P>" + CRLF + "<P><B>two</B></P>"));
}

TEST_F(Commands, UndoDoesNotReachBehindASetDocument)
{
    editor().setDocumentHTML(QStringLiteral("<p>abc def ghi</p>"));
    selectText(editor(), QStringLiteral("def"));
    editor().ExecCommand(DECMD_BOLD);
    editor().setDocumentHTML(QStringLiteral("<p>second</p>"));
    // Setting a document empties the undo history, so undo here changes nothing.
    editor().ExecCommand(DECMD_UNDO);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), QString(CRLF + "<P>second</P>"));
}

// An empty document over a fresh empty one that nobody touched is the same
// page, so it is kept; any input or command since makes it load afresh,
// which also empties the undo history.
TEST_F(Commands, ANewDocumentReloadsOnlyAPageSomebodyTouched)
{
    // The serialised body of a new, empty document.
    const QString empty = CRLF + "<P>&nbsp;</P>";
    editor().NewDocument();
    // The spy starts after the first NewDocument, so it counts only later loads.
    QSignalSpy loads(editor().page(), &QWebEnginePage::loadStarted);
    editor().NewDocument();
    editor().setDocumentHTML(QString());
    // 100 ms gives any load that had started a chance to be counted.
    pump(100);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), empty);

    focusEditor(editor());
    // Typing a character and then erasing it leaves the page empty but marks it as touched.
    QTest::keyClick(editor().focusProxy(), Qt::Key_X);
    ASSERT_TRUE(waitUntil([&] { return bodyOf(editor().DocumentHTML()) != empty; }, 5000));
    QTest::keyClick(editor().focusProxy(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return bodyOf(editor().DocumentHTML()) == empty; }, 5000));
    editor().NewDocument();
    EXPECT_EQ(loads.count(), 1) << "typed into, even if empty again";
    // The reload cleared the history, so undo cannot bring back the typed character.
    editor().ExecCommand(DECMD_UNDO);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), empty) << "nothing to undo on a new document";

    // Select-all counts as a command that touched the page, even though it edits nothing.
    editor().ExecCommand(DECMD_SELECTALL);
    editor().NewDocument();
    EXPECT_EQ(loads.count(), 2) << "a command moved the selection";
    // Setting text loads once (three loads), and the NewDocument after it loads again (four).
    editor().setDocumentHTML(QStringLiteral("<p>text</p>"));
    editor().NewDocument();
    EXPECT_EQ(loads.count(), 4);
    EXPECT_EQ(bodyOf(editor().DocumentHTML()), empty);
}

} // namespace
