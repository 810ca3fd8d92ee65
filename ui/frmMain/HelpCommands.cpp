// The Help menu: the manual and the version window.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/HelpManual.h"
#include "page/basShellEx.h"
#include "ui/frmVerInfo/frmVerInfo.h"

void frmMain::installHelpCommands()
{
    // The main toolbar's help button shows this same action.
    installHandler(MainCommand::mnuContents, [this] {
        basShellEx::ShellEx(m_services.shell, HelpManualPath(m_services.programFolder));
    });
    installHandler(MainCommand::mnuVersionInfo, [this] {
        frmVerInfo dialog(this);
        dialog.exec();
    });
}
