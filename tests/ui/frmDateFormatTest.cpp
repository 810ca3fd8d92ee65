/*
 * Tests the date format dialog against a project whose format is kProjectFormat, with scripted
 * message boxes that record every box shown. The fixture shows the dialog at once. choose() picks
 * a list row the way a click does, and the dialog copies that row's format into the format box.
 * The test button formats the date in the test box with the format box's text and writes the
 * result back into that box, so a second press works on the first result. OK writes the format box
 * to the document; Cancel and the close box leave the document unchanged.
 */
#include "ui/frmDateFormat/frmDateFormat.h"

#include "core/basVariables.h"

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <span>

namespace {

// The project's format: the first row carries it, and the format box shows it as the dialog opens.
const QString kProjectFormat = QStringLiteral("yyyy年mm月dd日(aaa)");

// The list exactly as the user sees it, row by row.
const DateFormatChoice kExpectedRows[] = {
    {QStringLiteral("(プロジェクト規定)"), kProjectFormat},
    {QStringLiteral("西暦・年号2桁 (例: 02年9月1日）"), QStringLiteral("yy年m月d日")},
    {QStringLiteral("西暦・年号2桁 (例: 02/9/1）"), QStringLiteral("yy/m/d")},
    {QStringLiteral("西暦・年号2桁 (例: 02.9.1）"), QStringLiteral("yy.m.d")},
    {QStringLiteral("西暦・年号4桁 (例: 2002年9月1日）"), QStringLiteral("yyyy年m月d日")},
    {QStringLiteral("西暦・年号4桁 (例: 2002/9/1）"), QStringLiteral("yyyy/m/d")},
    {QStringLiteral("西暦・年号4桁 (例: 2002.9.1）"), QStringLiteral("yyyy.m.d")},
    {QStringLiteral("和暦 (例: 平成14年9月1日）"), QStringLiteral("ggge年m月d日")},
    {QStringLiteral("和暦（例: H14年9月1日）"), QStringLiteral("ge年m月d日")},
    {QStringLiteral("和暦（例: H14/9/1）"), QStringLiteral("ge/m/d")},
    {QStringLiteral("和暦（例: H14.9.1）"), QStringLiteral("ge.m.d")},
    {QStringLiteral("ユーザー定義"), QString()},
};

class DateFormat : public ::testing::Test {
protected:
    // Shown in the constructor so that geometry, focus and window exposure work in every test.
    DateFormat() { dialog.show(); }

    static basVariables projectWithFormat()
    {
        basVariables vars;
        vars.document.strDateFormat = kProjectFormat;
        return vars;
    }

    // A missing control is reported by its name, and null is returned.
    template <typename Widget> Widget* control(const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* formatBox() { return control<QLineEdit>("txtDateFormat"); }
    QLineEdit* testBox() { return control<QLineEdit>("txtTest"); }
    QComboBox* list() { return control<QComboBox>("cmbDateFormat"); }

    // Picks a row of the list the way a click does.
    void choose(const QString& caption)
    {
        const int row = list()->findText(caption);
        ASSERT_GE(row, 0) << caption.toStdString();
        list()->setCurrentIndex(row);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user picks, so it
        // is emitted here to run the dialog's reaction to a click.
        Q_EMIT list()->activated(row);
    }

    // vars and messages are declared before the dialog, so both exist when the dialog takes them.
    basVariables vars = projectWithFormat();
    ScriptedMessageBoxes messages;
    frmDateFormat dialog{vars, messages};
};

TEST_F(DateFormat, OpensWithTheTwelveRowsAndTheProjectsFormat)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("日付の書式"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Twelve rows: the project row, ten ready formats, and ユーザー定義 with an empty format.
    ASSERT_EQ(list()->count(), 12);
    for (int row = 0; row < 12; ++row) {
        const DateFormatChoice& expected = kExpectedRows[row];
        EXPECT_EQ(list()->itemText(row), expected.caption) << row;
        // choices() holds the same rows as the list, in the same order.
        EXPECT_EQ(dialog.choices()[std::size_t(row)].caption, expected.caption) << row;
        EXPECT_EQ(dialog.choices()[std::size_t(row)].format, expected.format) << row;
    }
    EXPECT_EQ(list()->currentText(), QStringLiteral("(プロジェクト規定)"));
    EXPECT_EQ(formatBox()->text(), kProjectFormat);
    EXPECT_EQ(testBox()->text(), QStringLiteral("ここに日付を入力"));
    EXPECT_EQ(control<QPushButton>("btnTest")->text(), QStringLiteral("テスト"));
    EXPECT_EQ(control<QPushButton>("btnOK")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(control<QPushButton>("btnOK")->isDefault());
    EXPECT_EQ(control<QPushButton>("btnCancel")->text(), QStringLiteral("キャンセル"));
}

// True when the box shows its whole text: with the caret at the end, the text
// still starts where it starts unscrolled.
bool showsWholeText(QLineEdit* box)
{
    const QString text = box->text();
    const auto caret = [box] { return box->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    // The caret at 0 gives the unscrolled start. Each repaint lets the box scroll to the new caret
    // before its rectangle is read.
    box->setCursorPosition(0);
    box->repaint();
    const int start = caret().center().x();
    box->setCursorPosition(int(text.size()));
    box->repaint();
    const QRect end = caret();
    // If the box had to scroll, the end caret sits less than the text's width to the right of the
    // start. The end caret must also lie inside the box.
    return end.center().x() - start >= box->fontMetrics().horizontalAdvance(text) &&
           end.right() <= box->width();
}

TEST_F(DateFormat, BothBoxesShowTheirWholeTextAtTheDefaultSize)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(showsWholeText(testBox())) << "the sample text as the dialog opens";
    EXPECT_TRUE(showsWholeText(formatBox())) << "the project's format";

    // The longest results of the ready formats and a format with a long
    // weekday: the dialog grows with them.
    const QString longFormat = QStringLiteral("ggge年mm月dd日(aaaa)");
    for (const QString& format : {QStringLiteral("yyyy年m月d日"), QStringLiteral("ggge年m月d日"),
                                  kProjectFormat, longFormat}) {
        formatBox()->setText(format);
        testBox()->setText(QStringLiteral("2002/12/31"));
        control<QPushButton>("btnTest")->click();
        QApplication::processEvents();
        EXPECT_TRUE(showsWholeText(testBox())) << testBox()->text().toStdString();
        EXPECT_TRUE(showsWholeText(formatBox())) << format.toStdString();
    }
    // For example, 2002/12/31 through ggge年mm月dd日(aaaa) gives 平成14年12月31日(火曜日), the last and
    // longest result.
    EXPECT_EQ(testBox()->text(), QStringLiteral("平成14年12月31日(火曜日)"));
    // After growing, the test box's geometry still lies inside the dialog.
    EXPECT_TRUE(dialog.rect().contains(testBox()->geometry()));
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(DateFormat, ChoosingARowFillsTheFormatBox)
{
    for (const DateFormatChoice& row : kExpectedRows) {
        // Every row overwrites the typed text; ユーザー定義 empties the box.
        formatBox()->setText(QStringLiteral("typed"));
        choose(row.caption);
        EXPECT_EQ(formatBox()->text(), row.format) << row.caption.toStdString();
    }
}

TEST_F(DateFormat, TestFormatsTheTypedDateWithTheChosenFormat)
{
    struct Case {
        QString caption;
        QString result;
    };
    const Case cases[] = {
        {QStringLiteral("和暦 (例: 平成14年9月1日）"), QStringLiteral("平成14年9月1日")},
        {QStringLiteral("西暦・年号2桁 (例: 02/9/1）"), QStringLiteral("02/9/1")},
        {QStringLiteral("和暦（例: H14.9.1）"), QStringLiteral("H14.9.1")},
        {QStringLiteral("西暦・年号4桁 (例: 2002年9月1日）"), QStringLiteral("2002年9月1日")},
    };
    for (const Case& c : cases) {
        choose(c.caption);
        testBox()->setText(QStringLiteral("2002/9/1"));
        control<QPushButton>("btnTest")->click();
        EXPECT_EQ(testBox()->text(), c.result) << c.caption.toStdString();
    }
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(DateFormat, ASecondTestRunsOnTheFirstResult)
{
    // Each ready row's result, tested again with the four-digit row, gives
    // the date back (the project's row here adds a weekday).
    for (const DateFormatChoice& row : std::span(kExpectedRows).subspan(1)) {
        // subspan(1) skips the project row. ユーザー定義 is included: its short date 2002/09/01 also
        // comes back as 2002/9/1.
        choose(row.caption);
        testBox()->setText(QStringLiteral("2002/9/1"));
        dialog.btnTest_Click();
        choose(QStringLiteral("西暦・年号4桁 (例: 2002/9/1）"));
        dialog.btnTest_Click();
        EXPECT_EQ(testBox()->text(), QStringLiteral("2002/9/1")) << row.caption.toStdString();
    }
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(DateFormat, AnEmptyFormatTestsAsTheShortDate)
{
    choose(QStringLiteral("ユーザー定義"));
    testBox()->setText(QStringLiteral("H14.9.1"));
    control<QPushButton>("btnTest")->click();
    // An empty format reads the era date H14.9.1 and gives the short date 2002/09/01, with month
    // and day padded to two digits.
    EXPECT_EQ(testBox()->text(), QStringLiteral("2002/09/01"));
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(DateFormat, AFailedTestShowsTheErrorAndKeepsTheText)
{
    messages.answer(MessageAnswer::OK);
    // The opening sample text is not a date. One information box with caption エラー is shown, and
    // the text stays.
    control<QPushButton>("btnTest")->click();
    EXPECT_EQ(testBox()->text(), QStringLiteral("ここに日付を入力"));
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("入力または書式が正しくありません。"));
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
}

TEST_F(DateFormat, FocusSelectsFromTheCaretToTheEnd)
{
    QLineEdit* box = testBox();
    box->setCursorPosition(0);
    // The selection runs from the caret to the end, and the caret stays put. At position 3 of
    // ここに日付を入力, the selection is 日付を入力.
    dialog.txtTest_GotFocus();
    EXPECT_EQ(box->selectedText(), QStringLiteral("ここに日付を入力"));
    EXPECT_EQ(box->cursorPosition(), 0);

    box->setCursorPosition(3);
    dialog.txtTest_GotFocus();
    EXPECT_EQ(box->selectionStart(), 3);
    EXPECT_EQ(box->selectedText(), QStringLiteral("日付を入力"));
    EXPECT_EQ(box->cursorPosition(), 3);
}

// Tab into the test box selects its text with the caret at the start, so that
// the typed date replaces it; a second test runs on the first one's result.
TEST_F(DateFormat, TabIntoTheTestBoxSelectsItsTextForTyping)
{
    // Activating the window makes keyboard focus and Tab work under the test.
    QApplication::setActiveWindow(&dialog);
    QLineEdit* box = testBox();
    const auto tabInto = [&](QWidget* from, Qt::KeyboardModifiers modifiers) {
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, Qt::Key_Tab, modifiers);
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), box->text());
        EXPECT_EQ(box->cursorPosition(), 0);
    };

    choose(QStringLiteral("西暦・年号2桁 (例: 02/9/1）"));
    // Tab forward from the list and Shift+Tab back from the test button both land in the test box,
    // with all its text selected and the caret at 0.
    tabInto(list(), Qt::NoModifier);
    // The typed date replaces the selected sample text.
    QTest::keyClicks(box, QStringLiteral("2002/9/1"));
    EXPECT_EQ(box->text(), QStringLiteral("2002/9/1"));
    dialog.btnTest_Click();
    EXPECT_EQ(box->text(), QStringLiteral("02/9/1"));

    choose(QStringLiteral("和暦 (例: 平成14年9月1日）"));
    // The box still holds 02/9/1 from the first test, and the era row formats that result as
    // 平成14年9月1日.
    tabInto(control<QPushButton>("btnTest"), Qt::ShiftModifier);
    dialog.btnTest_Click();
    EXPECT_EQ(box->text(), QStringLiteral("平成14年9月1日"));
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(DateFormat, GettingTheFocusRunsTheRule)
{
    QApplication::setActiveWindow(&dialog);
    formatBox()->setFocus();
    QLineEdit* box = testBox();
    box->setCursorPosition(0);
    // Focus given by setFocus rather than by Tab still selects the whole text.
    box->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QStringLiteral("ここに日付を入力"));
}

TEST_F(DateFormat, OkStoresTheFormatUncheckedAndLeavesTheModifiedFlag)
{
    // ユーザー定義 empties the format box. OK then stores the empty format without checking it and
    // leaves blnModified false.
    choose(QStringLiteral("ユーザー定義"));
    EXPECT_EQ(formatBox()->text(), QString());
    control<QPushButton>("btnOK")->click();
    EXPECT_EQ(vars.document.strDateFormat, QString());
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DateFormat, ProjectRowBringsBackTheFormatTheDialogOpenedWith)
{
    choose(QStringLiteral("和暦（例: H14/9/1）"));
    formatBox()->setText(QStringLiteral("yy-mm"));
    // The project row brings back the format the dialog opened with, not the one last typed. OK
    // then stores whatever the box holds.
    choose(QStringLiteral("(プロジェクト規定)"));
    EXPECT_EQ(formatBox()->text(), kProjectFormat);
    formatBox()->setText(QStringLiteral("d日"));
    dialog.btnOK_Click();
    EXPECT_EQ(vars.document.strDateFormat, QStringLiteral("d日"));
}

TEST_F(DateFormat, CancelAndCloseBoxKeepTheFormat)
{
    formatBox()->setText(QStringLiteral("yy/m/d"));
    // Cancel rejects and keeps the format. A second dialog closed by its close box keeps it too,
    // and neither sets blnModified.
    control<QPushButton>("btnCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(vars.document.strDateFormat, kProjectFormat);

    frmDateFormat again(vars, messages);
    again.show();
    again.findChild<QLineEdit*>(QStringLiteral("txtDateFormat"))->setText(QStringLiteral("m"));
    again.close();
    EXPECT_EQ(vars.document.strDateFormat, kProjectFormat);
    EXPECT_FALSE(vars.blnModified);
}

} // namespace
