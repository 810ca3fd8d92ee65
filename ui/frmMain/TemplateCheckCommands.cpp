// The template check of the Tools menu: one window, made on first use and
// shown again, with a fresh check, each time it is asked for.
#include "frmMain.h"

#include "core/basVariables.h"
#include "ui/frmTemplateCheck/frmTemplateCheck.h"

void frmMain::showTemplateCheck(const ProjectDocument* formerNames)
{
    if (!m_frmTemplateCheck)
        m_frmTemplateCheck = new frmTemplateCheck(m_vars, *this, m_services, this);
    if (formerNames)
        m_frmTemplateCheck->setFormerNames(*formerNames);
    m_frmTemplateCheck->Recheck();
    m_frmTemplateCheck->show();
    m_frmTemplateCheck->raise();
    m_frmTemplateCheck->activateWindow();
}

void frmMain::installTemplateCheckCommands()
{
    installHandler(MainCommand::mnuTemplateCheck, [this] { showTemplateCheck(); });
}
