// The section names, authors list and date format commands of the
// preferences menu, run on the real main window.
#include "CommandWindowFixture.h"

#include "platform/Dates.h"
#include "ui/frmMain/ArticleTabStrip.h"
#include "ui/frmMain/AuthorComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Looks a child up by object name. A missing widget records a non-fatal failure that names it, and
// the null return lets the callers below skip their action instead of crashing.
template <typename T> T* find(QDialog& dialog, const char* name)
{
    auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Clicks only when the button exists. A missing button has already been reported by find, so the
// test goes on and fails on its later checks.
void click(QDialog& dialog, const char* name)
{
    if (auto* button = find<QPushButton>(dialog, name))
        button->click();
}

// Replaces whatever the box held. An empty QString therefore clears the field rather than leaving
// it untouched.
void type(QDialog& dialog, const char* name, const QString& text)
{
    if (auto* box = find<QLineEdit>(dialog, name))
        box->setText(text);
}

// The five labels and six tab captions as the window shows them, in section order.
QStringList sectionCaptions(const frmMain& window)
{
    QStringList captions;
    for (const char* label :
         {"lblDate", "lbldateUpdated", "lblTitle", "lblSubTitle", "lblWrittenBy"})
        captions << window.findChild<QLabel*>(QLatin1String(label))->text();
    // Six tabs after the five labels give eleven captions. That is the length of the list that
    // documentNames builds from kAllSections, so the two compare entry by entry.
    for (int tab = 0; tab < 6; ++tab)
        captions << window.tabArticle()->tabText(tab);
    return captions;
}

// Reads the names from the project's document in kAllSections order. Comparing this list with
// sectionCaptions only works while that order is labels first, then tabs.
QStringList documentNames(const basVariables& vars)
{
    QStringList names;
    for (SectionIndex section : kAllSections)
        names << vars.document.sectionName(section);
    return names;
}

// Takes every item of the author box in order, so duplicates and empty entries show up just as
// they are offered.
QStringList authorChoices(const frmMain& window)
{
    QStringList choices;
    for (int i = 0; i < window.cmbWrittenBy()->count(); ++i)
        choices << window.cmbWrittenBy()->itemText(i);
    return choices;
}

class PreferenceCommands : public CommandWindowTest {
protected:
    // Each test starts with a loaded window, a past date in the updated-date box and the modified
    // flag off. A command that puts in today's date or marks the project modified is then visible.
    PreferenceCommands()
    {
        startUp();
        window->txtDateUpdated()->setText(QStringLiteral("2001/02/03"));
        // Putting text into the box above can mark the project modified, so the flag is cleared
        // only after it.
        window->setModified(false);
    }
};

TEST_F(PreferenceCommands, SectionNamesOkStoresTheNamesAndRefreshesTheWindow)
{
    // The spy counts emissions. Exactly one shows that OK changes the flag once, not once per
    // renamed section.
    QSignalSpy modifiedSpy(window.get(), &frmMain::modifiedChanged);
    // Renames three sections, empties the body's name and presses OK.
    onNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSectionName"));
        EXPECT_TRUE(dialog.isModal());
        type(dialog, "txtTitle", QStringLiteral("見出し"));
        type(dialog, "txtWrittenBy", QStringLiteral("執筆者"));
        // An empty name is stored as it is; the expected list keeps QString() in the body's place.
        type(dialog, "txtBody", QString());
        type(dialog, "txtImage3", QStringLiteral("写真"));
        click(dialog, "btnOK");
    });
    // Taken before the command, to show that renaming sections leaves the window caption alone.
    const QString caption = window->windowTitle();
    trigger(MainCommand::mnuSectionName);
    // Stops the test if no dialog appeared, since every check below needs the OK to have run.
    ASSERT_EQ(dialogsDriven, 1);

    // The eight untouched sections keep their new-project names, and the three edited ones take
    // the typed text.
    const QStringList expected = {QStringLiteral("日付"),
                                  QStringLiteral("更新日"),
                                  QStringLiteral("見出し"),
                                  QStringLiteral("サブタイトル"),
                                  QStringLiteral("執筆者"),
                                  QStringLiteral("ヘッダー"),
                                  QString(),
                                  QStringLiteral("フッター"),
                                  QStringLiteral("画像1"),
                                  QStringLiteral("画像2"),
                                  QStringLiteral("写真")};
    EXPECT_EQ(documentNames(vars), expected);
    EXPECT_EQ(sectionCaptions(*window), expected);
    // The authors menu item is renamed from the writer section's new name plus "の設定", here 執筆者 →
    // 執筆者の設定.
    EXPECT_EQ(window->action(MainCommand::mnuWrittenBy)->text(), QStringLiteral("執筆者の設定"));
    EXPECT_EQ(window->windowTitle(), caption);
    // "日付代入" is on in a new project.
    EXPECT_EQ(window->txtDateUpdated()->text(), Dates::todayShort());
    // OK marks the project modified and emits modifiedChanged once, with true.
    EXPECT_TRUE(vars.blnModified);
    ASSERT_EQ(modifiedSpy.count(), 1);
    EXPECT_EQ(modifiedSpy.at(0).at(0).toBool(), true);

    // The authors dialog takes its caption from the renamed menu item.
    onNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmWrittenBy"));
        // The dialog's caption is the menu item's renamed text, not a fixed title.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("執筆者の設定"));
        click(dialog, "btnCancel");
    });
    trigger(MainCommand::mnuWrittenBy);
    EXPECT_EQ(dialogsDriven, 2);
}

// OK with nothing edited still counts as a change. With 日付代入 off, the updated date is kept.
TEST_F(PreferenceCommands, SectionNamesOkWithoutChangesStillMarksModified)
{
    // Turns 日付代入 off, so the 2001/02/03 set by the fixture must survive.
    vars.document.intDefaultByDate = 0;
    onNextDialog([](QDialog& dialog) { click(dialog, "btnOK"); });
    trigger(MainCommand::mnuSectionName);
    ASSERT_EQ(dialogsDriven, 1);
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(window->txtDateUpdated()->text(), QStringLiteral("2001/02/03"))
        << "without 日付代入 the updated date stays";
}

// A way of leaving the section-names dialog without OK. The name goes into the trace so a failure
// tells which way broke.
struct ClosingWay {
    const char* name;
    std::function<void(QDialog&)> close;
};

// Three ways are tried: Cancel, the close box, and editing a name then pressing btnDefault before
// Cancel. The last shows that neither the typed name nor the defaults are kept.
const ClosingWay kClosingWays[] = {
    {"CancelButton", [](QDialog& dialog) { click(dialog, "btnCancel"); }},
    {"CloseBox", [](QDialog& dialog) { dialog.close(); }},
    {"DefaultThenCancel",
     [](QDialog& dialog) {
         type(dialog, "txtDate", QStringLiteral("変更"));
         click(dialog, "btnDefault");
         click(dialog, "btnCancel");
     }},
};

// Six runs, three ways times 日付代入 on and off. None stores names or renames the menu item, yet each
// refreshes the captions from the document. The date and the modified flag change only with 日付代入
// on.
TEST_F(PreferenceCommands, SectionNamesClosedWithoutOkChangeNothingButStillRefreshTheWindow)
{
    for (const ClosingWay& way : kClosingWays) {
        for (const qint16 option : {qint16(1), qint16(0)}) {
            SCOPED_TRACE(std::string(way.name) + (option ? " with 日付代入" : " without 日付代入"));
            // Names changed behind the window's back show whether it is refreshed.
            vars.document.strSecTitle = QStringLiteral("見出し%1").arg(option);
            vars.document.strSecFooter = QStringLiteral("結び");
            vars.document.strSecWrittenBy = QStringLiteral("執筆者");
            vars.document.intDefaultByDate = option;
            const QStringList names = documentNames(vars);
            // Kept to show the menu item does not follow the new writer name when the dialog is
            // not closed with OK.
            const QString menuCaption = window->action(MainCommand::mnuWrittenBy)->text();
            // The box already holds today's date: putting it in again still counts.
            window->txtDateUpdated()->setText(option ? Dates::todayShort()
                                                     : QStringLiteral("2001/02/03"));
            window->setModified(false);
            // dialogsDriven keeps counting across runs, so each run checks for one more than
            // before.
            const int driven = dialogsDriven;

            onNextDialog(way.close);
            trigger(MainCommand::mnuSectionName);
            ASSERT_EQ(dialogsDriven, driven + 1);

            EXPECT_EQ(documentNames(vars), names);
            EXPECT_EQ(vars.document.intDefaultByDate, option);
            // The captions equal the names set behind the window's back, which shows the window
            // was refreshed even without OK.
            EXPECT_EQ(sectionCaptions(*window), names);
            EXPECT_EQ(window->action(MainCommand::mnuWrittenBy)->text(), menuCaption)
                << "only OK renames the authors menu item";
            EXPECT_EQ(window->txtDateUpdated()->text(),
                      option ? Dates::todayShort() : QStringLiteral("2001/02/03"));
            // Modified only with 日付代入 on. Writing today's date into a box that already shows it
            // still marks the project.
            EXPECT_EQ(vars.blnModified, option == 1);
        }
    }
}

// OK stores the typed list, duplicates and order included, and fills the author box from it. The
// author already in the box is kept.
TEST_F(PreferenceCommands, AuthorsOkStoresTheListAndFillsTheAuthorBox)
{
    // Typed into the author box before the dialog opens, so the rebuild after OK must not clear
    // it.
    window->setText(ArticleText::WrittenBy, QStringLiteral("手入力"));
    onNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("筆者の設定"));
        // A new project has no authors, so the dialog's list starts empty.
        EXPECT_EQ(control<QListWidget>(dialog, "lstWrittenBy")->count(), 0);
        // 山田 is added twice and both copies are kept, in the order added.
        for (const QString& name :
             {QStringLiteral("山田"), QStringLiteral("佐藤"), QStringLiteral("山田")}) {
            type(dialog, "txtWrittenBy", name);
            click(dialog, "btnAdd");
        }
        click(dialog, "btnOK");
    });
    trigger(MainCommand::mnuWrittenBy);
    ASSERT_EQ(dialogsDriven, 1);

    const QStringList names = {QStringLiteral("山田"), QStringLiteral("佐藤"),
                               QStringLiteral("山田")};
    EXPECT_EQ(vars.document.strWrittenByList, names);
    EXPECT_EQ(authorChoices(*window), names);
    EXPECT_EQ(window->text(ArticleText::WrittenBy), QStringLiteral("手入力"))
        << "rebuilding the list keeps the typed author";
    EXPECT_TRUE(vars.blnModified);
}

TEST_F(PreferenceCommands, AuthorsCancelledLeaveTheListButStillRebuildTheAuthorBox)
{
    // The project's list differs from the box's choices until the box is rebuilt.
    const QStringList names = {QStringLiteral("山田"), QString(), QStringLiteral("佐藤")};
    // Set behind the window's back, so the box still lacks these names until the command rebuilds
    // it.
    vars.document.strWrittenByList = names;
    onNextDialog([](QDialog& dialog) {
        // 鈴木 reaches only the dialog's list; Cancel must drop it.
        type(dialog, "txtWrittenBy", QStringLiteral("鈴木"));
        click(dialog, "btnAdd");
        click(dialog, "btnCancel");
    });
    trigger(MainCommand::mnuWrittenBy);
    ASSERT_EQ(dialogsDriven, 1);

    EXPECT_EQ(vars.document.strWrittenByList, names);
    EXPECT_EQ(authorChoices(*window), names) << "empty entries are offered too";
    // Rebuilding the box after Cancel does not mark the project modified.
    EXPECT_FALSE(vars.blnModified);
}

// btnTest formats a typed date with the typed format and shows the result in txtTest. A text that
// is not a date shows one error message and stays as typed. Only OK stores the format, and even
// then the project is not marked modified.
TEST_F(PreferenceCommands, DateFormatTestsTypedDatesAndStoresTheFormatOnOkOnly)
{
    // The one OK answers the error message raised by the second test below.
    messages.answer(MessageAnswer::OK);
    onNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmDateFormat"));
        EXPECT_EQ(control<QLineEdit>(dialog, "txtDateFormat")->text(),
                  QStringLiteral("yyyy年m月d日"));
        // With this format, 2002/9/1 comes back as 平成14年9月1日, an era year instead of 2002.
        type(dialog, "txtDateFormat", QStringLiteral("ggge年m月d日"));
        type(dialog, "txtTest", QStringLiteral("2002/9/1"));
        click(dialog, "btnTest");
        EXPECT_EQ(control<QLineEdit>(dialog, "txtTest")->text(), QStringLiteral("平成14年9月1日"));
        type(dialog, "txtTest", QStringLiteral("日付ではない"));
        click(dialog, "btnTest");
        EXPECT_EQ(control<QLineEdit>(dialog, "txtTest")->text(), QStringLiteral("日付ではない"));
        click(dialog, "btnOK");
    });
    trigger(MainCommand::mnuDataFormat);
    ASSERT_EQ(dialogsDriven, 1);

    // One message in all: the successful test showed none, and OK asked nothing.
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("入力または書式が正しくありません。"));
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(vars.document.strDateFormat, QStringLiteral("ggge年m月d日"));
    EXPECT_FALSE(vars.blnModified) << "the date format does not mark the project modified";

    onNextDialog([](QDialog& dialog) {
        // Typed and then cancelled, so the stored format stays the one from the first dialog.
        type(dialog, "txtDateFormat", QStringLiteral("yy/m/d"));
        click(dialog, "btnCancel");
    });
    trigger(MainCommand::mnuDataFormat);
    ASSERT_EQ(dialogsDriven, 2);
    EXPECT_EQ(vars.document.strDateFormat, QStringLiteral("ggge年m月d日"));
}

} // namespace
