/*
 * Tests the dialog that sets a document's HTML page title. The fixture fills the document settings
 * in `basVariables` with a prefix, a suffix and a page title, and puts an article title in
 * `MemoryArticleFields`. Each test sets `lngHTMLPageTitleMode`, builds the dialog over `vars` and
 * `fields`, and drives its controls by object name. It then checks what OK or Cancel writes back.
 * Mode 1 checks the title option and every other mode checks the specific-name option. The option
 * buttons write the mode as soon as they are clicked, so a later Cancel does not undo that change.
 */
#include "ui/frmHTMLPageTitle/frmHTMLPageTitle.h"

#include "core/MemoryArticleFields.h"
#include "core/basVariables.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture, so settings written by one dialog never reach another test.
class HTMLPageTitle : public ::testing::Test {
protected:
    HTMLPageTitle()
    {
        // The default section names give the title option its caption: the first test expects
        // "タイトルを使用する" from them, and the `FirstOptionFollowsTheTitleSectionName` test shows the
        // caption following `strSecTitle`.
        vars.document.setDefaultSectionNames();
        vars.document.strTitlePrefix = QStringLiteral("【");
        vars.document.strTitleSuffix = QStringLiteral("】");
        vars.document.strHTMLPageTitle = QStringLiteral("お知らせ");
        fields.setText(ArticleText::Title, QStringLiteral("桜"));
    }

    // Looks a control up by its object name. The check is non-fatal, so a missing control is
    // reported with its name and the test carries on with a null result.
    template <typename Widget> static Widget* control(frmHTMLPageTitle& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QLineEdit* box(frmHTMLPageTitle& dialog, const char* name)
    {
        return control<QLineEdit>(dialog, name);
    }

    // Passed to every dialog built in a test; the tests read what OK, Cancel and the option
    // buttons wrote by looking back at these settings.
    basVariables vars;
    MemoryArticleFields fields;
};

TEST_F(HTMLPageTitle, TitleModeLoadsPrefixSuffixAndTheArticleTitle)
{
    // Mode 1 is the title mode: the prefix and suffix boxes are loaded and the specific-name box
    // stays empty.
    vars.document.lngHTMLPageTitleMode = 1;
    frmHTMLPageTitle dialog(vars, fields);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("HTMLページタイトルの設定"));
    // The dialog offers neither minimise nor maximise buttons.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(control<QRadioButton>(dialog, "optUseTitle")->text(),
              QStringLiteral("タイトルを使用する"));
    EXPECT_EQ(control<QRadioButton>(dialog, "optUseSpecificName")->text(),
              QStringLiteral("ページ名を指定する"));
    EXPECT_TRUE(control<QRadioButton>(dialog, "optUseTitle")->isChecked());
    EXPECT_EQ(control<QLabel>(dialog, "lblSecTitle")->text(), QStringLiteral("桜"));
    EXPECT_EQ(box(dialog, "txtPrefix")->text(), QStringLiteral("【"));
    EXPECT_EQ(box(dialog, "txtSuffix")->text(), QStringLiteral("】"));
    // Although `strHTMLPageTitle` holds "お知らせ", title mode leaves this box empty.
    EXPECT_EQ(box(dialog, "txtSpecificName")->text(), QString());
    EXPECT_EQ(control<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("OK"));
    EXPECT_EQ(control<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("キャンセル"));
}

// OK composes prefix + article title + suffix: with the prefix changed to "《" and the suffix left
// at "】", the page title becomes "《桜】". The new prefix and suffix are stored too, and the article
// is marked modified.
TEST_F(HTMLPageTitle, OkInTitleModeComposesAndStoresTheTitle)
{
    vars.document.lngHTMLPageTitleMode = 1;
    frmHTMLPageTitle dialog(vars, fields);
    dialog.show();
    box(dialog, "txtPrefix")->setText(QStringLiteral("《"));
    control<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(vars.document.strHTMLPageTitle, QStringLiteral("《桜】"));
    EXPECT_EQ(vars.document.strTitlePrefix, QStringLiteral("《"));
    EXPECT_EQ(vars.document.strTitleSuffix, QStringLiteral("】"));
    EXPECT_TRUE(vars.blnModified);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// In mode 0 the specific-name box shows the stored page title and the prefix and suffix boxes
// start empty. If the user switches to the title option and presses OK, those empty boxes are
// stored, so the page title is just "桜".
TEST_F(HTMLPageTitle, FixedNameModeChoosingTheTitleTakesTheEmptyBoxes)
{
    vars.document.lngHTMLPageTitleMode = 0;
    frmHTMLPageTitle dialog(vars, fields);
    dialog.show();
    EXPECT_TRUE(control<QRadioButton>(dialog, "optUseSpecificName")->isChecked());
    EXPECT_EQ(box(dialog, "txtSpecificName")->text(), QStringLiteral("お知らせ"));
    EXPECT_EQ(box(dialog, "txtPrefix")->text(), QString());
    EXPECT_EQ(box(dialog, "txtSuffix")->text(), QString());

    control<QRadioButton>(dialog, "optUseTitle")->click();
    EXPECT_EQ(vars.document.lngHTMLPageTitleMode, 1) << "the mode changes at once";
    control<QPushButton>(dialog, "btnOK")->click();

    EXPECT_EQ(vars.document.strTitlePrefix, QString());
    EXPECT_EQ(vars.document.strTitleSuffix, QString());
    EXPECT_EQ(vars.document.strHTMLPageTitle, QStringLiteral("桜"));
    EXPECT_TRUE(vars.blnModified);
}

// Cancel restores no text: the page title, prefix and modified flag keep their old values. The
// mode set by the option click (0) stays, and the dialog is rejected and hidden.
TEST_F(HTMLPageTitle, CancelKeepsAModeChosenWithTheOptionButtonsButNoText)
{
    vars.document.lngHTMLPageTitleMode = 1;
    vars.document.strHTMLPageTitle = QStringLiteral("【前回】");
    frmHTMLPageTitle dialog(vars, fields);
    dialog.show();
    control<QRadioButton>(dialog, "optUseSpecificName")->click();
    box(dialog, "txtSpecificName")->setText(QStringLiteral("捨てる"));
    box(dialog, "txtPrefix")->setText(QStringLiteral("x"));
    control<QPushButton>(dialog, "btnCancel")->click();

    EXPECT_EQ(vars.document.lngHTMLPageTitleMode, 0);
    EXPECT_EQ(vars.document.strHTMLPageTitle, QStringLiteral("【前回】"));
    EXPECT_EQ(vars.document.strTitlePrefix, QStringLiteral("【"));
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// Mode 2 is treated like mode 0. OK is called directly, without showing the dialog. It stores the
// specific name, leaves the prefix and suffix untouched and does not rewrite the mode.
TEST_F(HTMLPageTitle, OtherModesActAsAFixedPageNameAndKeepPrefixAndSuffix)
{
    vars.document.lngHTMLPageTitleMode = 2;
    frmHTMLPageTitle dialog(vars, fields);
    EXPECT_TRUE(control<QRadioButton>(dialog, "optUseSpecificName")->isChecked());
    box(dialog, "txtSpecificName")->setText(QStringLiteral("新着情報"));
    dialog.btnOK_Click();
    EXPECT_EQ(vars.document.strHTMLPageTitle, QStringLiteral("新着情報"));
    EXPECT_EQ(vars.document.strTitlePrefix, QStringLiteral("【"));
    EXPECT_EQ(vars.document.strTitleSuffix, QStringLiteral("】"));
    EXPECT_EQ(vars.document.lngHTMLPageTitleMode, 2);
    EXPECT_TRUE(vars.blnModified);
}

TEST_F(HTMLPageTitle, FirstOptionFollowsTheTitleSectionName)
{
    vars.document.strSecTitle = QStringLiteral("見出し");
    frmHTMLPageTitle dialog(vars, fields);
    EXPECT_EQ(control<QRadioButton>(dialog, "optUseTitle")->text(),
              QStringLiteral("見出しを使用する"));
}

// Enabled boxes must use the application palette's Base colour and disabled ones its Button
// colour. The assertion makes sure the two colours differ, so a box in the wrong state is
// detected.
TEST_F(HTMLPageTitle, ModeControlsShowEnabledAndDisabledBoxesInTheSystemColours)
{
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    ASSERT_NE(window, buttonFace);
    struct Row {
        qint32 mode;
        bool titleBoxes;
    };
    // Of these modes only 1 checks the title option; 0, 2 and -1 all check the specific-name
    // option.
    for (const Row row : {Row{1, true}, Row{0, false}, Row{2, false}, Row{-1, false}}) {
        vars.document.lngHTMLPageTitleMode = row.mode;
        frmHTMLPageTitle dialog(vars, fields);
        dialog.show();
        EXPECT_EQ(control<QRadioButton>(dialog, "optUseTitle")->isChecked(), row.titleBoxes);
        EXPECT_EQ(control<QRadioButton>(dialog, "optUseSpecificName")->isChecked(),
                  !row.titleBoxes);
        for (const char* name : {"txtPrefix", "txtSuffix", "txtSpecificName"}) {
            // The prefix and suffix boxes are enabled exactly when the title option is checked,
            // and the specific-name box is enabled otherwise. For example, with mode 0 and
            // "txtPrefix": false == true gives false, so the box is disabled.
            const bool enabled = row.titleBoxes == (QByteArray(name) != "txtSpecificName");
            QLineEdit* edit = box(dialog, name);
            EXPECT_EQ(edit->isEnabled(), enabled) << row.mode << name;
            EXPECT_EQ(edit->palette().color(QPalette::Base), enabled ? window : buttonFace)
                << row.mode << name;
        }
    }
}

// Clicking each option enables its own boxes and disables the others. Returning to the title
// option writes mode 1 back.
TEST_F(HTMLPageTitle, OptionButtonsSwitchTheControlsBackAndForth)
{
    vars.document.lngHTMLPageTitleMode = 1;
    frmHTMLPageTitle dialog(vars, fields);
    dialog.show();
    control<QRadioButton>(dialog, "optUseSpecificName")->click();
    EXPECT_FALSE(box(dialog, "txtPrefix")->isEnabled());
    EXPECT_TRUE(box(dialog, "txtSpecificName")->isEnabled());
    control<QRadioButton>(dialog, "optUseTitle")->click();
    EXPECT_EQ(vars.document.lngHTMLPageTitleMode, 1);
    EXPECT_TRUE(box(dialog, "txtSuffix")->isEnabled());
    EXPECT_FALSE(box(dialog, "txtSpecificName")->isEnabled());
}

} // namespace
