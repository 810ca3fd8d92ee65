// The project commands of the File menu, the recent entries, the exit prompt,
// the save options and the page title command of the main window.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/ProjectCommands.h"
#include "core/basVariables.h"
#include "platform/MessageBoxes.h"
#include "ui/frmHTMLPageTitle/frmHTMLPageTitle.h"
#include "ui/frmProjectProperty/frmProjectProperty.h"

#include <QAction>

namespace {

const QString kPropertiesCaptionSuffix = QStringLiteral(" - Folvane ");
const QString kClearRecentQuestion =
    QStringLiteral("最近使用したプロジェクトの履歴を消去しますか？");

constexpr MainCommand kRecentItems[] = {
    MainCommand::mnuRecentProject0, MainCommand::mnuRecentProject1, MainCommand::mnuRecentProject2,
    MainCommand::mnuRecentProject3};

// The Properties command. Either way the dialog closes, the caption shows the
// project name with the properties' own ending.
void showProjectProperties(frmMain& window)
{
    frmProjectProperty dialog(window.vars(), window.services().messages, &window);
    dialog.exec();
    window.setWindowCaption(window.vars().document.strProjectName + kPropertiesCaptionSuffix);
}

ProjectCommandContext projectContext(frmMain& window)
{
    AppServices& services = window.services();
    return ProjectCommandContext{window.vars(),
                                 window,
                                 services.messages,
                                 services.dialogs,
                                 services.userFilesFolder,
                                 [&window] { window.AddRecentProject(); },
                                 [&window] { showProjectProperties(window); }};
}

template <typename Command> void runProjectCommand(frmMain& window, Command&& command)
{
    window.changingProject([&] {
        ProjectCommandContext context = projectContext(window);
        command(context);
    });
}

} // namespace

void frmMain::installProjectCommands()
{
    using C = MainCommand;
    installHandler(C::mnuNewProject, [this] { runProjectCommand(*this, ProjectCommands::New); });
    installHandler(C::mnuOpenProject, [this] { runProjectCommand(*this, ProjectCommands::Open); });
    installHandler(C::mnuProperty, [this] { showProjectProperties(*this); });
    installHandler(C::mnuSaveProjectAs,
                   [this] { runProjectCommand(*this, ProjectCommands::SaveAs); });
    installHandler(C::mnuSaveProject, [this] { runProjectCommand(*this, ProjectCommands::Save); });

    for (std::size_t i = 0; i < std::size(kRecentItems); ++i) {
        installHandler(kRecentItems[i], [this, i] {
            // Opening moves the entries, so the chosen path is taken first.
            const QString path = strRecentProjects.at(i);
            runProjectCommand(*this, [&path](ProjectCommandContext& context) {
                ProjectCommands::OpenRecent(context, path);
            });
        });
        // Until the list is loaded there is no entry to open.
        action(kRecentItems[i])->setEnabled(!strRecentProjects.at(i).isEmpty());
    }
    installHandler(C::mnuClearRecentProjects, [this] {
        if (m_services.messages.show(kClearRecentQuestion, MessageIcon::Question,
                                     MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        strRecentProjects.fill(QString());
        SaveRecentList();
        LoadRecentList();
    });

    // A checkable item has turned its mark over when it triggers; the option
    // follows the mark.
    installHandler(C::mnuSaveDocument,
                   [this](bool marked) { m_vars.document.intSaveDocument = marked ? 1 : 0; });
    installHandler(C::mnuSaveHTMLFilePath,
                   [this](bool marked) { m_vars.document.intSaveHTMLFilePath = marked ? 1 : 0; });

    installHandler(C::mnuHTMLPageTitle, [this] {
        changingProject([this] {
            frmHTMLPageTitle dialog(m_vars, *this, this);
            dialog.exec();
        });
    });
}

bool frmMain::QueryUnload()
{
    bool mayClose = true;
    runProjectCommand(*this, [&mayClose](ProjectCommandContext& context) {
        mayClose = ProjectCommands::QueryUnload(context);
    });
    return mayClose;
}
