// The preference dialogs of the main window: section names, authors list and
// date format.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/ProjectRoutines.h"
#include "core/basVariables.h"
#include "page/TemplateCheck.h"
#include "platform/Dates.h"
#include "platform/MessageBoxes.h"
#include "ui/frmDateFormat/frmDateFormat.h"
#include "ui/frmSectionName/frmSectionName.h"
#include "ui/frmWrittenBy/frmWrittenBy.h"

#include <QAction>

namespace {

const QString kOrphanedPlaceholders =
    QStringLiteral("テンプレートには変更前のセクション名のプレースホルダーがあり、"
                   "新しい名前のプレースホルダーがありません。\r\n\r\n%1\r\n\r\n"
                   "このままでは、これらのセクションはページに入らず、古いプレースホルダーが"
                   "そのままページに残ります。テンプレートの確認を開きますか？");

// After a rename, says so when the template holds a section's placeholder
// only under its old name, and offers the template check.
void warnOfOrphanedPlaceholders(frmMain& window, const ProjectDocument& before)
{
    const ProjectDocument& after = window.vars().document;
    const QList<TemplateCheck::OrphanedSection> orphaned =
        TemplateCheck::OrphanedPlaceholders(after.strHTMLTemplatePath, before, after);
    if (orphaned.isEmpty())
        return;
    QStringList renames;
    for (const TemplateCheck::OrphanedSection& section : orphaned)
        renames << section.oldPlaceholder + QStringLiteral(" → ") + section.newPlaceholder;
    if (window.services().messages.show(
            kOrphanedPlaceholders.arg(renames.join(QStringLiteral("\r\n"))), MessageIcon::Question,
            MessageButtons::YesNo) == MessageAnswer::Yes)
        window.showTemplateCheck(&before);
}

void editSectionNames(frmMain& window)
{
    basVariables& vars = window.vars();
    const ProjectDocument before = vars.document;
    bool accepted = false;
    {
        frmSectionName dialog(vars, window, &window);
        window.changingProject(
            [&dialog, &accepted] { accepted = dialog.exec() == QDialog::Accepted; });
    }

    // The window follows the names however the dialog was closed.
    if (vars.document.intDefaultByDate == 1) {
        window.setText(ArticleText::DateUpdated, Dates::todayShort());
        // Today's date counts as a change even when the box held it already.
        window.setModified(true);
    }
    for (SectionIndex section : kAllSections)
        window.setSectionCaption(section, vars.document.sectionName(section));
    if (accepted)
        warnOfOrphanedPlaceholders(window, before);
}

void editAuthors(frmMain& window)
{
    {
        frmWrittenBy dialog(window.vars(), window.services().messages,
                            window.action(MainCommand::mnuWrittenBy)->text(), &window);
        window.changingProject([&dialog] { dialog.exec(); });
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
