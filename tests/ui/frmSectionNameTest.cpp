/*
 * Tests the section name dialog, which edits the eleven section names and the intDefaultByDate
 * option of a project and, on OK, also sets the WrittenBy menu caption in an article fields
 * object. kBoxes links each line edit's object name to its SectionIndex and default text, and the
 * tests loop over that table rather than over each control. The fixture gives every section a name
 * from customName that differs from its default, so a box that is filled from the document, from
 * the defaults, or not touched at all can be told apart. Changes reach the document only on OK.
 * Default only refills the controls.
 */
#include "ui/frmSectionName/frmSectionName.h"

#include "core/MemoryArticleFields.h"
#include "core/basVariables.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// One row of the table: the line edit's object name, the section it edits, and the text that
// Default puts into it.
struct Box {
    const char* name;
    SectionIndex section;
    QString defaultName;
};

const Box kBoxes[] = {
    {"txtDate", SectionIndex::Date, QStringLiteral("日付")},
    {"txtDateUpdated", SectionIndex::DateUpdated, QStringLiteral("更新日")},
    {"txtTitle", SectionIndex::Title, QStringLiteral("タイトル")},
    {"txtSubTitle", SectionIndex::SubTitle, QStringLiteral("サブタイトル")},
    {"txtWrittenBy", SectionIndex::WrittenBy, QStringLiteral("筆者")},
    {"txtHeader", SectionIndex::Header, QStringLiteral("ヘッダー")},
    {"txtBody", SectionIndex::Body, QStringLiteral("本文")},
    {"txtFooter", SectionIndex::Footer, QStringLiteral("フッター")},
    {"txtImage1", SectionIndex::Image1, QStringLiteral("画像1")},
    {"txtImage2", SectionIndex::Image2, QStringLiteral("画像2")},
    {"txtImage3", SectionIndex::Image3, QStringLiteral("画像3")},
};

// A name that tells the sections apart and differs from every default.
QString customName(const Box& box)
{
    // Uses the numeric SectionIndex value. For example, DateUpdated converts to 2 and gives "名2",
    // which is why the OK test expects that text for an untouched box.
    return QStringLiteral("名%1").arg(int(box.section));
}

class SectionName : public ::testing::Test {
protected:
    SectionName()
    {
        for (const Box& box : kBoxes)
            vars.document.sectionName(box.section) = customName(box);
        // Starts with the option off, so a check box that shows as checked must come from Default
        // or from an explicit setChecked.
        vars.document.intDefaultByDate = 0;
    }

    // A missing widget is recorded as a failure, and the null pointer is still returned to the
    // caller.
    template <typename Widget> static Widget* control(frmSectionName& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    basVariables vars;
    MemoryArticleFields fields;
};

TEST_F(SectionName, OpensWithTheProjectsNamesAndOption)
{
    frmSectionName dialog(vars, fields);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("セクション名の設定"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("lblHeading")), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblHeading"))->text(),
              QStringLiteral("セクション名"));
    for (const Box& box : kBoxes)
        EXPECT_EQ(control<QLineEdit>(dialog, box.name)->text(), customName(box)) << box.name;
    auto* option = control<QCheckBox>(dialog, "chkDefaultByDate");
    EXPECT_EQ(option->text(), QStringLiteral("日付代入"));
    EXPECT_FALSE(option->isChecked());
    EXPECT_EQ(control<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(control<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(control<QPushButton>(dialog, "btnDefault")->text(),
              QStringLiteral("<< 初期値に戻す"));

    // The check box state is read when the dialog is built, so a second dialog is needed to see
    // the changed value.
    vars.document.intDefaultByDate = 1;
    frmSectionName checked(vars, fields);
    EXPECT_TRUE(control<QCheckBox>(checked, "chkDefaultByDate")->isChecked());
}

// OK stores each box as typed. An emptied box becomes an empty string, two sections may share the
// same name, and leading and trailing spaces are kept.
TEST_F(SectionName, OkTakesEveryBoxAsItIsEmptyAndRepeatedNamesIncluded)
{
    frmSectionName dialog(vars, fields);
    dialog.show();
    control<QLineEdit>(dialog, "txtDate")->clear();
    control<QLineEdit>(dialog, "txtTitle")->setText(QStringLiteral("同じ"));
    control<QLineEdit>(dialog, "txtSubTitle")->setText(QStringLiteral("同じ"));
    control<QLineEdit>(dialog, "txtWrittenBy")->setText(QStringLiteral("著者"));
    control<QLineEdit>(dialog, "txtImage3")->setText(QStringLiteral(" 写真 "));
    control<QCheckBox>(dialog, "chkDefaultByDate")->setChecked(true);
    control<QPushButton>(dialog, "btnOK")->click();

    const ProjectDocument& document = vars.document;
    EXPECT_EQ(document.strSecDate, QString());
    // An untouched box keeps the fixture's name, which confirms that OK copies every box and not
    // only the edited ones.
    EXPECT_EQ(document.strSecDateUpdated, QStringLiteral("名2"));
    EXPECT_EQ(document.strSecTitle, QStringLiteral("同じ"));
    EXPECT_EQ(document.strSecSubTitle, QStringLiteral("同じ"));
    EXPECT_EQ(document.strSecWrittenBy, QStringLiteral("著者"));
    EXPECT_EQ(document.strSecFooter, QStringLiteral("名8"));
    EXPECT_EQ(document.strSecImage3, QStringLiteral(" 写真 "));
    EXPECT_EQ(document.intDefaultByDate, 1);
    // The caption is built from the WrittenBy box text followed by a fixed suffix, so it follows
    // what the user typed.
    EXPECT_EQ(fields.writtenByMenuCaption, QStringLiteral("著者の設定"));
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

// Starts from the defaults with the option on, so OK writes back exactly the same values.
TEST_F(SectionName, OkWithoutChangesStillMarksTheProjectModified)
{
    vars.document.setDefaultSectionNames();
    vars.document.intDefaultByDate = 1;
    // A full copy of the document to compare every section against after OK.
    const ProjectDocument before = vars.document;
    frmSectionName dialog(vars, fields);
    dialog.btnOK_Click();
    for (const Box& box : kBoxes)
        EXPECT_EQ(vars.document.sectionName(box.section), before.sectionName(box.section));
    EXPECT_EQ(vars.document.intDefaultByDate, 1);
    EXPECT_EQ(fields.writtenByMenuCaption, QStringLiteral("筆者の設定"));
    // OK sets the modified flag even though no value differs.
    EXPECT_TRUE(vars.blnModified);
}

TEST_F(SectionName, UncheckingTheOptionStoresZero)
{
    vars.document.intDefaultByDate = 1;
    frmSectionName dialog(vars, fields);
    control<QCheckBox>(dialog, "chkDefaultByDate")->setChecked(false);
    dialog.btnOK_Click();
    EXPECT_EQ(vars.document.intDefaultByDate, 0);
}

// The loop runs Cancel and the close box in turn, each on a new dialog over the same unchanged
// vars.
TEST_F(SectionName, DefaultFillsTheBoxesOnlyAndCancelOrCloseBoxKeepsTheProject)
{
    for (bool byCloseBox : {false, true}) {
        frmSectionName dialog(vars, fields);
        dialog.show();
        control<QPushButton>(dialog, "btnDefault")->click();
        for (const Box& box : kBoxes)
            EXPECT_EQ(control<QLineEdit>(dialog, box.name)->text(), box.defaultName) << box.name;
        // Default also ticks the option, even though the fixture stored 0.
        EXPECT_TRUE(control<QCheckBox>(dialog, "chkDefaultByDate")->isChecked());
        EXPECT_EQ(vars.document.strSecDate, QStringLiteral("名1")) << "nothing stored before OK";

        if (byCloseBox)
            dialog.close();
        else
            control<QPushButton>(dialog, "btnCancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        for (const Box& box : kBoxes)
            EXPECT_EQ(vars.document.sectionName(box.section), customName(box)) << box.name;
        EXPECT_EQ(vars.document.intDefaultByDate, 0);
        // An empty caption shows that the article fields were never touched, since only OK writes
        // them.
        EXPECT_TRUE(fields.writtenByMenuCaption.isEmpty());
        EXPECT_FALSE(vars.blnModified);
    }
}

// Default followed by OK, without showing the dialog, stores the table's default texts and sets
// the option to 1.
TEST_F(SectionName, DefaultThenOkStoresTheDefaults)
{
    frmSectionName dialog(vars, fields);
    dialog.btnDefault_Click();
    dialog.btnOK_Click();
    for (const Box& box : kBoxes)
        EXPECT_EQ(vars.document.sectionName(box.section), box.defaultName) << box.name;
    EXPECT_EQ(vars.document.intDefaultByDate, 1);
    EXPECT_EQ(fields.writtenByMenuCaption, QStringLiteral("筆者の設定"));
}

} // namespace
