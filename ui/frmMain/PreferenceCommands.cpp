// The preference dialogs of the main window: section names, authors list and
// date format.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/ProjectRoutines.h"
#include "core/basVariables.h"
#include "platform/Dates.h"
#include "ui/frmDateFormat/frmDateFormat.h"
#include "ui/frmSectionName/frmSectionName.h"
#include "ui/frmWrittenBy/frmWrittenBy.h"

#include <QAction>

namespace {

void editSectionNames(frmMain& window)
{
    basVariables& vars = window.vars();
    {
        frmSectionName dialog(vars, window, &window);
        window.notifyingModified([&dialog] { dialog.exec(); });
    }

    // The window follows the names however the dialog was closed.
    if (vars.document.intDefaultByDate == 1) {
        window.setText(ArticleText::DateUpdated, Dates::todayShort());
        // Today's date counts as a change even when the box held it already.
        window.setModified(true);
    }
    for (SectionIndex section : kAllSections)
        window.setSectionCaption(section, vars.document.sectionName(section));
}

void editAuthors(frmMain& window)
{
    {
        frmWrittenBy dialog(window.vars(), window.services().messages,
                            window.action(MainCommand::mnuWrittenBy)->text(), &window);
        window.notifyingModified([&dialog] { dialog.exec(); });
    }
    // Rebuilt after a cancel too, so the author box always offers the project's list.
    FillAuthorCombo(window.vars(), window);
}

void editDateFormat(frmMain& window)
{
    frmDateFormat dialog(window.vars(), window.services().messages, &window);
    dialog.exec();
}

} // namespace

void frmMain::installPreferenceCommands()
{
    installHandler(MainCommand::mnuSectionName, [this] { editSectionNames(*this); });
    installHandler(MainCommand::mnuWrittenBy, [this] { editAuthors(*this); });
    installHandler(MainCommand::mnuDataFormat, [this] { editDateFormat(*this); });
}
