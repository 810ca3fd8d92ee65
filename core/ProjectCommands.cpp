#include "ProjectCommands.h"

#include "ProjectRoutines.h"
#include "ProjectRules.h"
#include "basIOPoject.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"

namespace ProjectCommands {

namespace {

const QString kDialogName = QStringLiteral("cdlOpenProject");
const QString kOpenFilter =
    QStringLiteral("プロジェクトファイル(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*");
const QString kSaveFilter =
    QStringLiteral("Folvaneプロジェクト(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*");

const QString kSaveFailed = QStringLiteral("保存中にエラーが発生しました。");
const QString kSaveChanges = QStringLiteral("現在の内容は変更されています。変更を保存しますか？");
const QString kExitQuestion = QStringLiteral("プロジェクトは変更されています。保存しますか？");
const QString kExitTitle = QStringLiteral("終了確認");
const QString kRecentFileGone = QStringLiteral("指定したファイルは移動されたか削除されました。");
const QString kStatusReadError = QStringLiteral("読み込みエラー");

// When a project read through the recent list or the Open command goes to the
// front of the recent list.
enum class RecentUpdate { BeforeReading, AfterReading };

// Checks a file before anything of the open project is emptied. A refused
// file gets the check's own warning and the status text; the open project
// stays as it was.
bool PassesCheck(ProjectCommandContext& c, const QString& path)
{
    basVariables probe = c.vars;
    probe.strProjectFile = path;
    if (basIOPoject::CheckProjectFile(probe, c.messages) == 0)
        return true;
    c.fields.setStatusText(kStatusReadError);
    return false;
}

void LoadProject(ProjectCommandContext& c, const QString& path, RecentUpdate recent)
{
    c.vars.strProjectFile = path;
    if (recent == RecentUpdate::BeforeReading)
        c.addRecentProject();
    c.vars.document.strProjectName.clear();
    c.vars.document.strProjectDescription.clear();
    ClearArticle(c.vars, c.fields);
    basIOPoject::ReadProjectFile(c.vars, c.fields, c.messages);
    if (recent == RecentUpdate::AfterReading) {
        c.addRecentProject();
        ShowSaveOptionMarks(c.vars, c.fields);
    }
    ShowSectionNames(c.vars, c.fields);
    LoadImageSlots(c.vars, c.fields);
    if (recent == RecentUpdate::BeforeReading)
        ShowSaveOptionMarks(c.vars, c.fields);
    c.vars.blnModified = false;
}

} // namespace

bool Save(ProjectCommandContext& c)
{
    MakeHTMLPageTitle(c.vars, c.fields);
    if (basIOPoject::WriteProjectFile(c.vars, c.fields) != 0) {
        c.messages.inform(kSaveFailed);
        return false;
    }
    c.vars.blnModified = false;
    return true;
}

void SaveAs(ProjectCommandContext& c)
{
    FileDialogRequest request;
    request.dialog = kDialogName;
    request.kind = FileDialogKind::Save;
    request.flags = FileDialogFlags::Save;
    request.fileName = c.vars.strProjectFile;
    request.filter = kSaveFilter;
    const std::optional<QString> chosen = c.dialogs.show(request);
    if (!chosen || chosen->isEmpty())
        return;

    c.vars.strProjectFile = *chosen;
    MakeHTMLPageTitle(c.vars, c.fields);
    if (basIOPoject::WriteProjectFile(c.vars, c.fields) != 0)
        c.messages.inform(kSaveFailed);
}

void New(ProjectCommandContext& c)
{
    if (c.vars.blnModified) {
        const MessageAnswer answer =
            c.messages.show(kSaveChanges, MessageIcon::Question, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel)
            return;
        // The user asked to keep this work: it is not dropped unsaved.
        if (answer == MessageAnswer::Yes && !Save(c))
            return;
    }
    NewProject(c.vars, c.fields);
    c.showProperties();
    SaveAs(c);
    c.vars.blnModified = false;
}

void Open(ProjectCommandContext& c)
{
    FileDialogRequest request;
    request.dialog = kDialogName;
    request.kind = FileDialogKind::Open;
    request.flags = FileDialogFlags::Open;
    request.fileName = c.vars.strProjectFile.isEmpty() ? c.userFilesFolder : c.vars.strProjectFile;
    request.filter = kOpenFilter;
    const std::optional<QString> chosen = c.dialogs.show(request);
    if (!chosen || chosen->isEmpty())
        return;
    if (!PassesCheck(c, *chosen))
        return;
    LoadProject(c, *chosen, RecentUpdate::AfterReading);
}

void OpenRecent(ProjectCommandContext& c, const QString& path)
{
    if (!NamesExistingFile(path)) {
        c.messages.show(kRecentFileGone, MessageIcon::Question, MessageButtons::OK);
        return;
    }
    if (!PassesCheck(c, path))
        return;
    LoadProject(c, path, RecentUpdate::BeforeReading);
}

bool QueryUnload(ProjectCommandContext& c)
{
    if (!c.vars.blnModified)
        return true;
    const MessageAnswer answer =
        c.messages.show(kExitQuestion, MessageIcon::Question, MessageButtons::YesNo, kExitTitle);
    // A save the user asked for that failed keeps the window open, so the
    // work is not lost; Save has told the user and left the project modified.
    if (answer == MessageAnswer::Yes && !Save(c))
        return false;
    c.vars.blnModified = false;
    return true;
}

} // namespace ProjectCommands
