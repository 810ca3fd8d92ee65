/*
 * Tests the project property dialog, which is built on a basVariables and a message box service
 * and shows the project name and description from vars.document. The fixture stores a description
 * with a CRLF break, so the tests can follow it through the editor, which shows a plain line feed,
 * and back into the document on OK, which stores CRLF again. Each test builds its own dialog on
 * the fixture's vars. The test reads what happened from the document fields, blnModified, the
 * dialog result, and the message boxes recorded in messages.calls.
 */
#include "ui/frmProjectProperty/frmProjectProperty.h"

#include "core/basVariables.h"
#include "platform/Twips.h"

#include "ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class ProjectProperty : public ::testing::Test {
protected:
    ProjectProperty()
    {
        // The old name doubles as the expected value after Cancel, the close box and a refused OK,
        // where the document must be unchanged.
        vars.document.strProjectName = QStringLiteral("旧名");
        // The CRLF here is what later tests expect to find again, byte for byte, after a round
        // trip through the editor.
        vars.document.strProjectDescription = QStringLiteral("一行目\r\n二行目");
    }

    // Looks a child widget up by object name. A missing widget counts as a failure but does not
    // stop the test, so the caller still gets the null pointer back.
    template <typename Widget> Widget* control(frmProjectProperty& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    basVariables vars;
    ScriptedMessageBoxes messages;
};

TEST_F(ProjectProperty, OpensWithTheProjectsTextsInAFixedWindow)
{
    frmProjectProperty dialog(vars, messages);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プロジェクトのプロパティ"));
    // The size is given in twips, and Twips::toPixels converts it, so the check does not depend on
    // screen resolution.
    EXPECT_EQ(dialog.size(), Twips::toPixels(QSize(5355, 2595)));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(control<QLabel>(dialog, "Label1")->text(), QStringLiteral("プロジェクト名"));
    EXPECT_EQ(control<QLabel>(dialog, "Label2")->text(), QStringLiteral("プロジェクトの説明"));
    EXPECT_EQ(control<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(control<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(control<QLineEdit>(dialog, "txtProjectName")->text(), QStringLiteral("旧名"));
    auto* description = control<QPlainTextEdit>(dialog, "txtProjectDescription");
    // The editor holds the description with a line feed where the document has CRLF.
    EXPECT_EQ(description->toPlainText(), QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(ProjectProperty, OkStoresNameAndDescriptionWithCrLfLineBreaks)
{
    frmProjectProperty dialog(vars, messages);
    dialog.show();
    control<QLineEdit>(dialog, "txtProjectName")->setText(QStringLiteral("春の記事"));
    control<QPlainTextEdit>(dialog, "txtProjectDescription")
        ->setPlainText(QStringLiteral("a\nb\n\nc"));
    // Clicking the button goes through the same signal path a user would, rather than calling the
    // handler directly.
    control<QPushButton>(dialog, "btnOK")->click();

    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("春の記事"));
    // Each line feed, including the two in a row that make the empty line, becomes CRLF:
    // "a\nb\n\nc" is stored as "a\r\nb\r\n\r\nc".
    EXPECT_EQ(vars.document.strProjectDescription, QStringLiteral("a\r\nb\r\n\r\nc"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // OK in this dialog does not set the modified flag.
    EXPECT_FALSE(vars.blnModified);
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ProjectProperty, UnchangedDescriptionKeepsItsBytes)
{
    frmProjectProperty dialog(vars, messages);
    // No show() and no edits. The handler reads the controls exactly as the constructor filled
    // them, so CRLF to LF and back must give the same string.
    dialog.btnOK_Click();
    EXPECT_EQ(vars.document.strProjectDescription, QStringLiteral("一行目\r\n二行目"));
}

TEST_F(ProjectProperty, EmptyNameIsRefusedAndTheDialogStaysOpen)
{
    // The answer is queued before the dialog opens, so the information box raised on OK has a
    // reply waiting.
    messages.answer(MessageAnswer::OK);
    frmProjectProperty dialog(vars, messages);
    dialog.show();
    control<QLineEdit>(dialog, "txtProjectName")->clear();
    control<QPlainTextEdit>(dialog, "txtProjectDescription")->setPlainText(QStringLiteral("新"));
    control<QPushButton>(dialog, "btnOK")->click();

    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("プロジェクト名を入力してください。"));
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));
    // The dialog stays shown after the message, so the user can type a name.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("旧名"));
    EXPECT_EQ(vars.document.strProjectDescription, QStringLiteral("一行目\r\n二行目"));
}

TEST_F(ProjectProperty, CancelAndCloseBoxChangeNothing)
{
    // Both ways of leaving run against the same vars, each with a new dialog, so the second pass
    // also shows that the first left the document alone.
    for (bool byCloseBox : {false, true}) {
        frmProjectProperty dialog(vars, messages);
        dialog.show();
        control<QLineEdit>(dialog, "txtProjectName")->setText(QStringLiteral("別名"));
        control<QPlainTextEdit>(dialog, "txtProjectDescription")->setPlainText(QStringLiteral("x"));
        if (byCloseBox)
            dialog.close();
        else
            control<QPushButton>(dialog, "btnCancel")->click();

        EXPECT_EQ(dialog.result(), QDialog::Rejected) << byCloseBox;
        EXPECT_FALSE(dialog.isVisible()) << byCloseBox;
        EXPECT_EQ(vars.document.strProjectName, QStringLiteral("旧名")) << byCloseBox;
        EXPECT_EQ(vars.document.strProjectDescription, QStringLiteral("一行目\r\n二行目"))
            << byCloseBox;
    }
}

} // namespace
