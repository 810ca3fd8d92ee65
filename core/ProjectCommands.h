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

// Composes the page title and writes vars.strProjectFile, asking nothing.
// True when written. A failed write is reported to the user and leaves the
// project marked modified.
bool Save(ProjectCommandContext& context);

// Asks for a new project path and writes the project there. Cancelling
// changes nothing.
void SaveAs(ProjectCommandContext& context);

// Offers to save a modified project, starts a new one, shows its properties
// and asks where to save it. Cancel, or a save that failed, changes nothing.
void New(ProjectCommandContext& context);

// Asks for a project file and opens it.
void Open(ProjectCommandContext& context);

// Opens a project of the recent list; tells the user when its file is gone.
void OpenRecent(ProjectCommandContext& context, const QString& path);

// Asks whether a modified project should be saved before the window closes.
// False keeps the window open: only when the user asked for a save and it
// failed.
bool QueryUnload(ProjectCommandContext& context);

} // namespace ProjectCommands
