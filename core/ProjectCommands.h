#pragma once

#include "ArticleFields.h"
#include "basVariables.h"

#include <QString>

#include <functional>

class FileDialogs;
class MessageBoxes;

// What the project commands of the File menu work with. The main window fills
// it in; the callbacks are the parts that belong to the window.
struct ProjectCommandContext {
    basVariables& vars;
    ArticleFields& fields;
    MessageBoxes& messages;
    FileDialogs& dialogs;
    // Proposed by the open dialog while no project path is known.
    QString userFilesFolder;
    // Puts vars.strProjectFile at the front of the recent list.
    std::function<void()> addRecentProject;
    // The Properties command: the modal project-properties dialog.
    std::function<void()> showProperties;
};

// The project commands without their windows: New, Open, Save, Save as, the
// recent entries and the exit prompt.
namespace ProjectCommands {

// Composes the page title and writes vars.strProjectFile. Asks first, once
// per project file and run, whether an article that the file would leave out
// should go in too. True when written. A failed write is reported to the
// user and leaves the project marked modified; a cancelled question writes
// nothing.
bool Save(ProjectCommandContext& context);

// Asks for a new project path and writes the project there, with the same
// question about the article as Save. Cancelling changes nothing.
void SaveAs(ProjectCommandContext& context);

// Offers to save a modified project, starts a new one, shows its properties
// and asks where to save it. Cancel, or a save that failed, changes nothing.
void New(ProjectCommandContext& context);

// Offers to save a modified project, then asks for a project file and opens
// it. Cancel, or a save that did not happen, changes nothing.
void Open(ProjectCommandContext& context);

// Opens a project of the recent list after offering to save a modified
// project; tells the user when its file is gone.
void OpenRecent(ProjectCommandContext& context, const QString& path);

// Asks whether a modified project should be saved before the window closes.
// False keeps the window open: only when the user asked for a save and it
// failed.
bool QueryUnload(ProjectCommandContext& context);

} // namespace ProjectCommands
