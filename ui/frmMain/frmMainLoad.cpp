// Start-up, shutdown and the recent list of the main window.
#include "frmMain.h"

#include "RecoveryCopyKeeper.h"

#include "core/AppServices.h"
#include "core/RecentProjects.h"
#include "core/SettingsKeys.h"
#include "core/StartUp.h"
#include "core/basVariables.h"
#include "page/PageCommands.h"
#include "platform/Dates.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Caption of the first recent-project item when the list is empty; LoadRecentList shows it there
// with the item disabled, while empty items 1 to 3 are hidden instead.
const QString kNoRecentProject = QStringLiteral("(なし)");

// Only the preview pages the program writes itself are ever deleted.
bool isPreviewPage(const QString& path)
{
    // The path must name a regular file called kPreviewFileName that is not a symbolic link, so
    // Form_Unload skips list entries that are gone, are links or name any other file.
    const QFileInfo file(path);
    return file.fileName() == kPreviewFileName && file.isFile() && !file.isSymLink();
}

} // namespace

// The order matters: geometry and the recent list come first, then either leftover work or the
// start-up project, then PrepareWindow, and only then is the modified flag settled and the preview
// window restored.
void frmMain::Form_Load(const QString& commandLine, const std::function<void()>& beforeOtherWindows)
{
    SettingsStore& settings = m_services.settings;
    settings.SaveSetting(SettingsKeys::kInstallationDirectory, SettingsKeys::kRootPath,
                         m_services.programFolder);
    m_vars.strAppName = QStringLiteral("Folvane");
    m_vars.sngFormatVersion = 1;

    // The stored values are strings as kept in the settings; RestoreWindowGeometry weighs them
    // against the primary screen's full area and every screen's available area, all converted to
    // twips.
    const StoredWindowGeometry stored{
        settings.GetSetting(SettingsKeys::kWindowStatus, SettingsKeys::kTop),
        settings.GetSetting(SettingsKeys::kWindowStatus, SettingsKeys::kLeft),
        settings.GetSetting(SettingsKeys::kWindowStatus, SettingsKeys::kHeight),
        settings.GetSetting(SettingsKeys::kWindowStatus, SettingsKeys::kWidth)};
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << Twips::fromPixels(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect primaryTwips = primary ? Twips::fromPixels(primary->geometry()) : QRect();
    const QRect geometry = RestoreWindowGeometry(stored, primaryTwips, screens);
    // Sizes go in as outer sizes, which the geometry code keeps asking for until the window
    // manager's frame is in place.
    setHeightTwips(geometry.height());
    setWidthTwips(geometry.width());
    setTopTwips(geometry.top());
    setLeftTwips(geometry.left());

    strExternalEditor = settings.GetSetting(SettingsKeys::kExternalProgram, SettingsKeys::kEditor);
    m_vars.document.strDateFormat = kDefaultDateFormat;
    setText(ArticleText::DateUpdated, Dates::todayShort());
    LoadRecentList();

    const StartUpRequest request{
        commandLine, settings.GetSetting(SettingsKeys::kLastProject, SettingsKeys::kProjectFile),
        m_services.userFilesFolder, [this] { AddRecentProject(); }};
    // Work a run that ended abnormally did not save comes before any project.
    const bool restored =
        m_recovery->offerLeftOvers(m_vars, *this, m_services.messages, m_services.userFilesFolder);
    // The command line or the last project is opened only when no leftover work was taken in.
    if (!restored)
        OpenStartUpProject(m_vars, *this, m_services.messages, request);

    PrepareWindow();
    showSaveOptionMarks(m_vars.document.intSaveDocument != 0,
                        m_vars.document.intSaveHTMLFilePath != 0);
    // Cleared after loading and preparing, so neither counts as a change; restored work is then
    // marked modified, after activate(), so it stays unsaved work.
    setModified(false);
    m_recovery->activate();
    if (restored)
        setModified(true);
    // Runs just before restorePagePreview, the only other window this method may show.
    if (beforeOtherWindows)
        beforeOtherWindows();
    restorePagePreview();
}

void frmMain::Form_Unload()
{
    // A normal end keeps no recovery copy.
    m_recovery->discard();
    SettingsStore& settings = m_services.settings;
    // Saved as the outer geometry in twips, the same form Form_Load reads back through
    // RestoreWindowGeometry.
    const QRect outer = geometryTwips();
    settings.SaveSetting(SettingsKeys::kWindowStatus, SettingsKeys::kTop,
                         QString::number(outer.top()));
    settings.SaveSetting(SettingsKeys::kWindowStatus, SettingsKeys::kLeft,
                         QString::number(outer.left()));
    settings.SaveSetting(SettingsKeys::kWindowStatus, SettingsKeys::kHeight,
                         QString::number(outer.height()));
    settings.SaveSetting(SettingsKeys::kWindowStatus, SettingsKeys::kWidth,
                         QString::number(outer.width()));
    settings.SaveSetting(SettingsKeys::kLastProject, SettingsKeys::kProjectFile,
                         m_vars.strProjectFile);
    settings.SaveSetting(SettingsKeys::kExternalProgram, SettingsKeys::kEditor, strExternalEditor);
    savePagePreview();
    AddRecentProject();
    // Only the pages recorded during this run are candidates, and isPreviewPage narrows them
    // further before any file is removed.
    for (const QString& preview : previewFiles()) {
        if (isPreviewPage(preview))
            QFile::remove(preview);
    }
    // Writes the settings saved above out before the window goes away.
    settings.sync();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A false answer ignores the close event, so the window stays open and Form_Unload never runs.
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void frmMain::LoadRecentList()
{
    // Four entries: entry 0 fills mnuRecentProject0, entries 1 to 3 fill mnuRecentProject1 to 3
    // through others[i - 1].
    strRecentProjects = RecentProjects::load(m_services.settings);
    QAction* first = action(MainCommand::mnuRecentProject0);
    const bool hasFirst = !strRecentProjects[0].isEmpty();
    first->setText(hasFirst ? strRecentProjects[0] : kNoRecentProject);
    first->setEnabled(hasFirst);
    const MainCommand others[] = {MainCommand::mnuRecentProject1, MainCommand::mnuRecentProject2,
                                  MainCommand::mnuRecentProject3};
    for (int i = 1; i <= 3; ++i) {
        QAction* item = action(others[i - 1]);
        if (strRecentProjects[i].isEmpty()) {
            item->setVisible(false);
            item->setEnabled(false);
        } else {
            item->setText(strRecentProjects[i]);
            item->setVisible(true);
            item->setEnabled(true);
        }
    }
}

void frmMain::SaveRecentList()
{
    RecentProjects::save(m_services.settings, strRecentProjects);
}

void frmMain::AddRecentProject()
{
    // Adding, saving and then reloading keeps the settings, the array and the menu captions in the
    // same order.
    RecentProjects::add(strRecentProjects, m_vars.strProjectFile);
    SaveRecentList();
    LoadRecentList();
}
