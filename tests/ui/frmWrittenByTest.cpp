/*
 * Tests the dialog that edits the project's list of author names, strWrittenByList. The fixture's
 * list has empty strings between the names. The dialog skips those on open, but keeps any empty
 * entry the user adds. open builds a fresh dialog with the caption it is given and finds the list
 * and the text box. click presses a button by object name, and entries reads the rows in order.
 * The list is written back into the document only on OK, which also sets blnModified. Message
 * boxes raised by the dialog are recorded in messages.calls.
 */
#include "ui/frmWrittenBy/frmWrittenBy.h"

#include "core/basVariables.h"

#include "ScriptedDialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kNoSelection = QStringLiteral("項目が選択されていません。");

class WrittenBy : public ::testing::Test {
protected:
    WrittenBy()
    {
        // The empty strings check that opening drops them, while OK later keeps empty entries that
        // were added in the dialog.
        vars.document.strWrittenByList = {QString(), QStringLiteral("山田"), QString(),
                                          QStringLiteral("佐藤")};
    }

    void open(const QString& caption = QStringLiteral("筆者の設定"))
    {
        // Replacing the unique pointer destroys any dialog from an earlier loop pass, so each pass
        // starts from the document.
        dialog = std::make_unique<frmWrittenBy>(vars, messages, caption);
        dialog->show();
        list = dialog->findChild<QListWidget*>(QStringLiteral("lstWrittenBy"));
        text = dialog->findChild<QLineEdit*>(QStringLiteral("txtWrittenBy"));
        // A failed assert here returns only from this helper. The test body keeps running with a
        // null pointer.
        ASSERT_NE(list, nullptr);
        ASSERT_NE(text, nullptr);
    }
    void click(const char* name)
    {
        auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    QStringList entries() const
    {
        QStringList result;
        for (int row = 0; row < list->count(); ++row)
            result << list->item(row)->text();
        return result;
    }

    basVariables vars;
    ScriptedMessageBoxes messages;
    std::unique_ptr<frmWrittenBy> dialog;
    QListWidget* list = nullptr;
    QLineEdit* text = nullptr;
};

TEST_F(WrittenBy, OpensWithTheCallersCaptionAndTheNonEmptyEntries)
{
    open(QStringLiteral("著者の設定"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("著者の設定"));
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Only the two non-empty names appear, in stored order.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("山田"), QStringLiteral("佐藤")}));
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    const std::pair<const char*, QString> captions[] = {
        {"btnAdd", QStringLiteral("追加")},          {"btnUpdate", QStringLiteral("更新")},
        {"btnDelete", QStringLiteral("削除")},       {"btnOK", QStringLiteral("OK")},
        {"btnCancel", QStringLiteral("キャンセル")},
    };
    for (const auto& [name, caption] : captions) {
        auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption) << name;
    }
}

TEST_F(WrittenBy, AddAppendsTheTextUncheckedAndKeepsTextAndSelection)
{
    open();
    // Selects the first row before adding, to show that Add leaves the selection where it was.
    list->setCurrentRow(0);
    text->setText(QStringLiteral("佐藤"));
    click("btnAdd");
    text->clear();
    // An empty text box is still added, as an empty row.
    click("btnAdd");
    // The duplicate name and the empty entry are both appended at the end, in the order they were
    // added.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("山田"), QStringLiteral("佐藤"),
                                      QStringLiteral("佐藤"), QString()}));
    EXPECT_EQ(text->text(), QString());
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().first()), 0);
}

TEST_F(WrittenBy, SelectingAnEntryPutsItIntoTheTextBoxAndUpdateReplacesIt)
{
    open();
    // Row 1 holds the second name, and selecting it copies that name into the text box.
    list->setCurrentRow(1);
    EXPECT_EQ(text->text(), QStringLiteral("佐藤"));
    text->setText(QStringLiteral("鈴木"));
    click("btnUpdate");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("山田"), QStringLiteral("鈴木")}));
    text->clear();
    // Update with an empty box blanks the selected row instead of refusing.
    click("btnUpdate");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("山田"), QString()}));
}

TEST_F(WrittenBy, UpdateWithoutASelectionDoesNothing)
{
    open();
    text->setText(QStringLiteral("鈴木"));
    // With no row selected, Update changes nothing and shows no message.
    click("btnUpdate");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("山田"), QStringLiteral("佐藤")}));
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(WrittenBy, DeleteRemovesTheSelectedEntryAndLeavesNothingSelected)
{
    open();
    list->setCurrentRow(0);
    text->setText(QStringLiteral("入力中"));
    click("btnDelete");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("佐藤")});
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Delete does not clear text the user is typing.
    EXPECT_EQ(text->text(), QStringLiteral("入力中"));
    EXPECT_TRUE(messages.calls.isEmpty());

    // With nothing selected any more, a second delete is refused.
    messages.answer(MessageAnswer::OK);
    click("btnDelete");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("佐藤")});
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kNoSelection);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(WrittenBy, OkReplacesTheProjectsListWithTheEntriesInOrder)
{
    open();
    text->setText(QString());
    // Adds an empty entry and then a repeat of an existing name. OK must keep both, in order.
    click("btnAdd");
    text->setText(QStringLiteral("山田"));
    click("btnAdd");
    click("btnOK");
    EXPECT_EQ(vars.document.strWrittenByList,
              (QStringList{QStringLiteral("山田"), QStringLiteral("佐藤"), QString(),
                           QStringLiteral("山田")}));
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(WrittenBy, OkWithAnEmptyListLeavesOneEmptyEntry)
{
    for (const QStringList& start : {QStringList{QString()}, QStringList{QStringLiteral("山田")}}) {
        vars.document.strWrittenByList = start;
        // Clears the flag set by the previous pass, so each pass checks its own OK.
        vars.blnModified.set(false);
        open();
        // Always deletes row 0 until the list is empty, selecting it each time because a delete
        // leaves nothing selected.
        while (list->count() > 0) {
            list->setCurrentRow(0);
            click("btnDelete");
        }
        click("btnOK");
        // An emptied list is stored as one empty entry, not as an empty list.
        EXPECT_EQ(vars.document.strWrittenByList, QStringList{QString()});
        EXPECT_TRUE(vars.blnModified);
    }
}

TEST_F(WrittenBy, CancelAndCloseBoxLeaveTheListAndTheFlag)
{
    const QStringList before = vars.document.strWrittenByList;
    for (bool byCloseBox : {false, true}) {
        open();
        text->setText(QStringLiteral("新人"));
        click("btnAdd");
        // The edits include an add and a delete, so both kinds of change must be thrown away.
        list->setCurrentRow(0);
        click("btnDelete");
        if (byCloseBox)
            dialog->close();
        else
            click("btnCancel");
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(vars.document.strWrittenByList, before);
        EXPECT_FALSE(vars.blnModified);
    }
}

} // namespace
