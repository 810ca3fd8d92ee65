/*
 * Tests how the main window starts (Form_Load) and shuts down (Form_Unload) against a settings
 * store of its own, a temporary folder that holds the Documents folder, and scripted message
 * boxes, file dialogs and shell. Each test builds one run in the constructor. newRun replaces the
 * variables, store, services and window but keeps the same store name, so a later run reads what
 * an earlier Form_Unload saved. Tests pass Form_Load a command line that is either empty or one
 * quoted project path. They then check the messages shown, the window title, the shared variables,
 * the recent-project menu and the stored settings.
 */
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "core/AppServices.h"
#include "core/basVariables.h"
#include "platform/Dates.h"
#include "platform/SettingsStore.h"
#include "platform/TextEncoding.h"
#include "ui/frmMain/frmMain.h"

#include <QAction>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Information text shown when the last project cannot be read. Its two lines are joined by "\r\n",
// and the test compares it exactly.
const QString kLastMissingMessage = QStringLiteral(
    "前回使用したファイルの読み込みはできませんでした。\r\n"
    "ファイルが削除または移動された可能性があります。新規の場合は続行してください。");

// Start-up and shutdown of the real window over a settings store of its own,
// so what one run saves is what the next run reads.
class MainWindowStartUp : public ::testing::Test {
protected:
    MainWindowStartUp() { newRun(); }

    void newRun()
    {
        // The window is dropped first, before the variables and services that were passed to its
        // constructor are replaced.
        window.reset();
        vars = std::make_unique<basVariables>();
        // The same store name is used on every run, so a restart reopens the settings the previous
        // run saved.
        settings = std::make_unique<SettingsStore>(settingsName);
        // The installation path and the Documents folder inside the temporary directory are fixed
        // here. The first-run test expects both values back.
        services = std::make_unique<AppServices>(
            AppServices{messages, dialogs, secretDialogs, shell, *settings,
                        QStringLiteral("/opt/folvane/bin"), dir.path(QStringLiteral("Documents"))});
        window = std::make_unique<frmMain>(*vars, *services);
    }

    QString project(const QString& fileName, const QString& name)
    {
        // Writes a minimal project file in CP932 with "\r\n" line ends: the marker, a version
        // line, and the project-name key followed by its value. Returns the file's full path.
        return dir.write(fileName,
                         encodeText(QStringLiteral("@FVFolvane\r\n1.0\r\n@FVProjectName\r\n") +
                                        name + QStringLiteral("\r\n"),
                                    TextEncoding::Cp932));
    }

    QString setting(const char* section, const char* key)
    {
        // A key that is missing reads as "<absent>", so it is never mistaken for an empty stored
        // value.
        return settings->GetSetting(QString::fromLatin1(section), QString::fromLatin1(key),
                                    QStringLiteral("<absent>"));
    }

    TempDir dir;
    // A fresh UUID gives every test instance its own store, so no values leak between tests.
    QString settingsName =
        QStringLiteral("folvane-startup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ScriptedMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    ScriptedSecretDialogs secretDialogs;
    RecordingShell shell;
    std::unique_ptr<basVariables> vars;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<frmMain> window;
};

TEST_F(MainWindowStartUp, FirstRunStartsANewProjectInTheDocumentsFolder)
{
    messages.answer(MessageAnswer::OK);
    // With an empty command line and no stored last project, start-up shows the message once. It
    // then falls back to Default.fvp in the Documents folder.
    window->Form_Load(QString());
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kLastMissingMessage);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_EQ(vars->strProjectFile, dir.path(QStringLiteral("Documents/Default.fvp")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("新規プロジェクト - Folvane"));
    EXPECT_EQ(window->text(ArticleText::DateUpdated), Dates::todayShort());
    EXPECT_EQ(vars->document.strDateFormat, QStringLiteral("yyyy年m月d日"));
    EXPECT_FALSE(vars->blnModified);
    EXPECT_EQ(vars->lngActiveEditor, 0);
    EXPECT_EQ(setting("InstallationDirectory", "RootPath"), QStringLiteral("/opt/folvane/bin"));
    // The recent list is empty: the first item reads "(なし)" and is disabled.
    QAction* first = window->action(MainCommand::mnuRecentProject0);
    EXPECT_EQ(first->text(), QStringLiteral("(なし)"));
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(window->action(MainCommand::mnuRecentProject1)->isVisible());
}

TEST_F(MainWindowStartUp, ShutdownSavesWhatTheNextStartReads)
{
    const QString file = project(QStringLiteral("春.fvp"), QStringLiteral("春の記事"));
    // The path is wrapped in quotes the way a command line would pass it. The title and recent
    // entry show that the quotes are removed.
    window->Form_Load(QLatin1Char('"') + file + QLatin1Char('"'));
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("春の記事 - Folvane"));
    EXPECT_EQ(window->action(MainCommand::mnuRecentProject0)->text(), file);

    window->strExternalEditor = QStringLiteral("/usr/bin/editor");
    const QString preview = dir.write(QStringLiteral("~Temp_4_Preview.html"), "<html>");
    const QString page = dir.write(QStringLiteral("page.html"), "<html>");
    // The preview list gets the same preview file twice, an ordinary page, and a path inside a
    // folder that does not exist. Form_Unload still has to save every setting.
    window->addPreviewFile(preview);
    window->addPreviewFile(preview);
    window->addPreviewFile(page);
    window->addPreviewFile(dir.path(QStringLiteral("gone/~Temp_4_Preview.html")));
    window->Form_Unload();

    EXPECT_EQ(setting("LastProject", "ProjectFile"), file);
    EXPECT_EQ(setting("ExternalProgram", "Editor"), QStringLiteral("/usr/bin/editor"));
    EXPECT_EQ(setting("RecentFileList", "RecentProject0"), file);
    // Each window-geometry value must parse as an integer.
    for (const char* key : {"Top", "Left", "Height", "Width"}) {
        bool number = false;
        setting("WindowStatus", key).toInt(&number);
        EXPECT_TRUE(number) << key;
    }
    // Only the preview pages the program writes are deleted.
    EXPECT_FALSE(QFile::exists(preview));
    EXPECT_TRUE(QFile::exists(page));

    // Simulates a restart. The scripted message boxes are fixture members and carry over.
    newRun();
    window->Form_Load(QString());
    EXPECT_TRUE(messages.calls.isEmpty()) << "the last project opens without a message";
    EXPECT_EQ(vars->strProjectFile, file);
    EXPECT_EQ(vars->document.strProjectName, QStringLiteral("春の記事"));
    EXPECT_EQ(window->strExternalEditor, QStringLiteral("/usr/bin/editor"));
}

TEST_F(MainWindowStartUp, NeverSavedProjectIsMissingAtTheNextStart)
{
    messages.answer(MessageAnswer::OK);
    window->Form_Load(QString());
    // The default project was never written to disk, yet shutdown records it as the most recent
    // entry.
    window->Form_Unload();
    EXPECT_EQ(setting("RecentFileList", "RecentProject0"),
              dir.path(QStringLiteral("Documents/Default.fvp")));

    newRun();
    // The calls from the first run are still recorded, so they are cleared before counting the
    // second run's prompt.
    messages.calls.clear();
    messages.answer(MessageAnswer::OK);
    window->Form_Load(QString());
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kLastMissingMessage);
    // Shutdown put the unsaved project into the recent list, which shows it.
    EXPECT_EQ(window->action(MainCommand::mnuRecentProject0)->text(),
              dir.path(QStringLiteral("Documents/Default.fvp")));
}

TEST_F(MainWindowStartUp, StoredGeometryIsRestoredInTwips)
{
    // Geometry is stored in twips as text. The negative Left value checks that an off-screen
    // position is restored as given.
    settings->SaveSetting(QStringLiteral("WindowStatus"), QStringLiteral("Height"),
                          QStringLiteral("9000"));
    settings->SaveSetting(QStringLiteral("WindowStatus"), QStringLiteral("Width"),
                          QStringLiteral("12000"));
    settings->SaveSetting(QStringLiteral("WindowStatus"), QStringLiteral("Top"),
                          QStringLiteral("600"));
    settings->SaveSetting(QStringLiteral("WindowStatus"), QStringLiteral("Left"),
                          QStringLiteral("-300"));
    messages.answer(MessageAnswer::OK);
    window->Form_Load(QString());
    // The window is shown before the geometry is read back.
    window->show();
    const QRect twips = window->geometryTwips();
    // Width and height may differ by up to 15 twips, which is one pixel at 96 dpi. Top and left
    // must match exactly.
    EXPECT_NEAR(twips.width(), 12000, 15);
    EXPECT_NEAR(twips.height(), 9000, 15);
    EXPECT_EQ(twips.top(), 600);
    EXPECT_EQ(twips.left(), -300);
}

} // namespace
