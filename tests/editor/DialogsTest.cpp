/*
 * Exercises the editor's link and find dialogs through its command interface, with the page state
 * set by the shared harness helpers. The link tests swap the editor's link prompt for a scripted
 * one in SetUp and restore an empty prompt in TearDown, so each test decides what the prompt
 * returns and can see what it was offered. The find tests open the dialog through the find command
 * and drive it through its own setters and find calls. They show the resulting selection by
 * bolding it and reading the body back. Every expected body starts with CRLF because the
 * serialised document breaks the line straight after the body tag.
 */
#include "EditorTest.h"

#include "platform/editor/FindDialog.h"

#include <QPushButton>
#include <QSignalSpy>

#include <optional>

using namespace EditorHarness;

namespace {

// Prefix of every expected body, since bodyOf keeps the line break that follows the body tag.
const QString CRLF = QStringLiteral("\r\n");

// A link prompt that records what it was offered and answers as told.
struct ScriptedLinkPrompt {
    // What the prompt returns; an empty optional stands for a cancelled dialog.
    std::optional<QString> answer;
    // Each proposed address in call order, so tests can check both what the editor suggested and
    // how often it asked.
    QStringList offered;

    RichTextEditor::LinkPrompt prompt()
    {
        // Captures this, so the prompt must not outlive the struct; the fixture owns both and
        // clears the prompt in TearDown.
        return [this](QWidget*, const QString& proposed) {
            offered << proposed;
            return answer;
        };
    }
};

class LinkDialog : public EditorTest {
protected:
    ScriptedLinkPrompt link;
    void SetUp() override { editor().setLinkPrompt(link.prompt()); }
    // Clears the prompt so the editor keeps no lambda pointing into this fixture once it is
    // destroyed.
    void TearDown() override { editor().setLinkPrompt({}); }
};

TEST_F(LinkDialog, ProposesHttpForASelectionWithoutLink)
{
    link.answer = QStringLiteral("http://a.example/");
    editor().setDocumentHTML(QStringLiteral("<p>abc def</p>"));
    selectText(editor(), QStringLiteral("def"));
    editor().ExecCommand(DECMD_HYPERLINK);
    // Without an existing link, the editor offers only the bare scheme as a starting address.
    EXPECT_EQ(link.offered, QStringList{QStringLiteral("http://")});
    EXPECT_EQ(bodyOf(editor().DocumentHTML()),
              QString(CRLF + "<P>abc <A href=\"http://a.example/\">def</A></P>"));
}

TEST_F(LinkDialog, ProposesAndReplacesTheCurrentLink)
{
    link.answer = QStringLiteral("http://new.example/");
    editor().setDocumentHTML(QStringLiteral("<p>abc <a href='http://old.example/'>def</a></p>"));
    // A caret inside the link, with nothing selected, is enough for the command to find the link
    // and offer its address.
    placeCaretAfter(editor(), QStringLiteral("d"));
    editor().ExecCommand(DECMD_HYPERLINK);
    EXPECT_EQ(link.offered, QStringList{QStringLiteral("http://old.example/")});
    EXPECT_EQ(bodyOf(editor().DocumentHTML()),
              QString(CRLF + "<P>abc <A href=\"http://new.example/\">def</A></P>"));
}

TEST_F(LinkDialog, CollapsedSelectionInsertsTheAddressAsLinkText)
{
    link.answer = QStringLiteral("http://a.example/");
    editor().setDocumentHTML(QStringLiteral("<p>abc</p>"));
    placeCaretAfter(editor(), QStringLiteral("ab"));
    editor().ExecCommand(DECMD_HYPERLINK);
    // With nothing selected, the address itself becomes the link text and is inserted at the
    // caret, between b and c.
    EXPECT_EQ(bodyOf(editor().DocumentHTML()),
              QString(CRLF + "<P>ab<A href=\"http://a.example/\">http://a.example/</A>c</P>"));
}

TEST_F(LinkDialog, CancelOrAnEmptyAddressLeavesTheDocument)
{
    editor().setDocumentHTML(QStringLiteral("<p>abc def</p>"));
    const QString before = editor().DocumentHTML();
    QSignalSpy changed(&editor(), &RichTextEditor::commandChanged);
    // First a cancelled prompt, then one answered with blanks only; both must leave the HTML
    // unchanged.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
        link.answer = answer;
        selectText(editor(), QStringLiteral("def"));
        editor().ExecCommand(DECMD_HYPERLINK);
        EXPECT_EQ(editor().DocumentHTML(), before);
    }
    // The prompt is still shown both times, so the document is left alone after the answer comes
    // back, not before asking.
    EXPECT_EQ(link.offered.size(), 2);
    // Lets any queued change notification arrive before counting, so a delayed signal would still
    // fail the test.
    pump(100);
    EXPECT_EQ(changed.count(), 0);
}

class FindDialogTest : public EditorTest {
protected:
    // Opens through the find command and fetches the editor's dialog, so a later call returns
    // whatever instance the editor keeps.
    FindDialog& openFind()
    {
        editor().ExecCommand(DECMD_FINDTEXT);
        FindDialog* dialog = editor().findDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    void TearDown() override
    {
        // Closes the dialog so that the next test does not start with it visible.
        if (FindDialog* dialog = editor().findDialog())
            dialog->close();
    }
    // Bolds whatever the find left selected, to show where it is.
    QString boldSelection()
    {
        // The bold command wraps the current selection in B, which makes the find's selection
        // visible in the serialised body.
        editor().ExecCommand(DECMD_BOLD);
        return bodyOf(editor().DocumentHTML());
    }
};

TEST_F(FindDialogTest, OpensNonModalWithTheSelectedText)
{
    editor().setDocumentHTML(QStringLiteral("<p>alpha beta</p>"));
    selectText(editor(), QStringLiteral("beta"));
    FindDialog& dialog = openFind();
    EXPECT_TRUE(dialog.isVisible());
    // Non-modal, so the user can keep editing while the dialog stays up.
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("検索"));
    // The selected text becomes the initial search string.
    EXPECT_EQ(dialog.searchText(), QStringLiteral("beta"));
}

TEST_F(FindDialogTest, NextHonoursMatchCase)
{
    editor().setDocumentHTML(QStringLiteral("<p>alpha beta Beta beta</p>"));
    FindDialog& dialog = openFind();
    dialog.setSearchText(QStringLiteral("beta"));
    dialog.setMatchCase(true);
    // Two finds from the start: with case matching, the capital Beta is skipped, so the second hit
    // is the last word.
    dialog.findNext();
    dialog.findNext();
    EXPECT_EQ(boldSelection(), QString(CRLF + "<P>alpha beta Beta <B>beta</B></P>"));

    editor().setDocumentHTML(QStringLiteral("<p>alpha beta Beta beta</p>"));
    // The document is reloaded before this run, so it counts from the beginning again; ignoring
    // case, the second hit is Beta.
    dialog.setMatchCase(false);
    dialog.findNext();
    dialog.findNext();
    EXPECT_EQ(boldSelection(), QString(CRLF + "<P>alpha beta <B>Beta</B> beta</P>"));
}

TEST_F(FindDialogTest, PreviousSearchesBackwards)
{
    editor().setDocumentHTML(QStringLiteral("<p>one two one two end</p>"));
    placeCaretAfter(editor(), QStringLiteral("end"));
    FindDialog& dialog = openFind();
    dialog.setSearchText(QStringLiteral("one"));
    // Searching back from the caret after end, the nearer, second one is found first.
    dialog.findPrevious();
    EXPECT_EQ(boldSelection(), QString(CRLF + "<P>one two <B>one</B> two end</P>"));
}

TEST_F(FindDialogTest, ReportsNotFoundInTheDialog)
{
    editor().setDocumentHTML(QStringLiteral("<p>alpha</p>"));
    const QString before = editor().DocumentHTML();
    FindDialog& dialog = openFind();
    dialog.setSearchText(QStringLiteral("zzz"));
    dialog.findNext();
    EXPECT_EQ(dialog.statusText(), QString::fromUtf8("「zzz」が見つかりません。"));
    // A failed search leaves the document as it was.
    EXPECT_EQ(editor().DocumentHTML(), before);

    dialog.setSearchText(QStringLiteral("alp"));
    // Changing the search text clears the old message before any new search is made.
    EXPECT_EQ(dialog.statusText(), QString());
    dialog.findNext();
    EXPECT_EQ(dialog.statusText(), QString());
}

TEST_F(FindDialogTest, CloseButtonHidesTheDialog)
{
    editor().setDocumentHTML(QStringLiteral("<p>alpha</p>"));
    FindDialog& dialog = openFind();
    // Looks the button up by object name, so renaming it fails this test at once.
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("btnClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(dialog.isVisible());
    // Closing only hides the dialog, so the reference taken earlier still points at the instance
    // the command shows again.
    openFind();
    EXPECT_TRUE(dialog.isVisible()) << "the command shows the same dialog again";
}

} // namespace
