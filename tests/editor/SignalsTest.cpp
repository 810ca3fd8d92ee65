/*
 * Checks which RichTextEditor signals fire, using QSignalSpy on the shared editor. userChanged
 * must come only from edits made at the keyboard, commandChanged only from ExecCommand calls that
 * change the document, and focusReceived once when keyboard focus enters the editor. Each test
 * waits for the signal it expects, then runs the event loop a little longer so that late
 * duplicates would be counted.
 */
#include "EditorTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace EditorHarness;

namespace {

class Signals : public EditorTest {};

TEST_F(Signals, ProgrammaticChangesAreNotUserChanges)
{
    QSignalSpy changed(&editor(), &RichTextEditor::userChanged);
    QSignalSpy byCommand(&editor(), &RichTextEditor::commandChanged);
    editor().setDocumentHTML(QStringLiteral("<p>one</p>"));
    editor().NewDocument();
    editor().setDocumentHTML(QStringLiteral("text <b>in</b> the body"));
    editor().DocumentHTML();
    editor().ExecCommand(DECMD_SELECTALL);
    editor().ExecCommand(DECMD_COPY);
    // Signals from the page can arrive after the calls return, so the event loop runs before the
    // zero counts are checked.
    pump(300);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(byCommand.count(), 0) << "select all and copy change nothing";
}

TEST_F(Signals, OneUserChangePerKeyPress)
{
    editor().NewDocument();
    focusEditor(editor());
    QSignalSpy changed(&editor(), &RichTextEditor::userChanged);
    QTest::keyClick(editor().focusProxy(), Qt::Key_X);
    ASSERT_TRUE(waitUntil([&changed] { return changed.count() > 0; }, 5000));
    // The extra time after the first signal lets a second one show up, so exactly one signal per
    // key press is checked.
    pump(200);
    EXPECT_EQ(changed.count(), 1);

    QTest::keyClick(editor().focusProxy(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&changed] { return changed.count() > 1; }, 5000));
    pump(200);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Signals, CommandsThatEditReportCommandChangesNotUserChanges)
{
    const struct {
        const char* name;
        int command;
        QVariant argument;
    } commands[] = {{"bold", DECMD_BOLD, {}},
                    {"font size", DECMD_SETFONTSIZE, 5},
                    {"colour", DECMD_SETFORECOLOR, "#00FF00"},
                    {"cut", DECMD_CUT, {}},
                    {"paste", DECMD_PASTE, {}},
                    {"undo", DECMD_UNDO, {}}};
    // The clipboard is filled once before the loop, so the paste row has text to insert.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        editor().setDocumentHTML(QStringLiteral("<p>abc def</p>"));
        selectText(editor(), QStringLiteral("def"));
        // Undo needs something to undo, so the selection is made bold first, before the spies
        // exist, and that signal is not counted.
        if (c.command == DECMD_UNDO)
            editor().ExecCommand(DECMD_BOLD);
        // The spies are created per row and after the set-up, so each row counts only its own
        // command.
        QSignalSpy changed(&editor(), &RichTextEditor::commandChanged);
        QSignalSpy byUser(&editor(), &RichTextEditor::userChanged);
        editor().ExecCommand(c.command, c.argument);
        ASSERT_TRUE(waitUntil([&changed] { return changed.count() > 0; }, 5000));
        pump(100);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(byUser.count(), 0);
    }
}

TEST_F(Signals, FocusReceivedWhenTheEditorGetsTheKeyboardFocus)
{
    // Another widget takes the focus first, so focusEditor is a real move of focus into the editor
    // and must emit exactly once.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    elsewhere.setFocus();

    QSignalSpy focused(&editor(), &RichTextEditor::focusReceived);
    QSignalSpy changed(&editor(), &RichTextEditor::userChanged);
    focusEditor(editor());
    EXPECT_EQ(focused.count(), 1);

    editor().setFocus();
    pump(100);
    EXPECT_EQ(focused.count(), 1) << "focus that stays in the editor is not received again";
    EXPECT_EQ(changed.count(), 0) << "focus alone is no change";
}

} // namespace
