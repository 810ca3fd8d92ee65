#include "ProjectCommands.h"

#include "ArticleContent.h"
#include "ProjectRoutines.h"
#include "ProjectRules.h"
#include "basIOPoject.h"

#include "CommandTexts.h"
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
const QString kArticleLeftOut = QStringLiteral("記事の内容はプロジェクトファイルに保存されません。"
                                               "「文書情報を保存」をオンにして保存しますか？");
const QString kExitQuestion = QStringLiteral("プロジェクトは変更されています。保存しますか？");
const QString kExitTitle = QStringLiteral("終了確認");
const QString kRecentFileGone = QStringLiteral("指定したファイルは移動されたか削除されました。");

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
    c.fields.setStatusText(CommandTexts::kStatusReadError);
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
    c.vars.blnModified.set(false);
}

// Before a project file is written without the article while the article
// holds text, asks once per project file and run whether the article should
// go in too. Yes marks the save option. False: the user cancelled.
bool ConfirmArticleLeftOut(ProjectCommandContext& c)
{
    if (c.vars.document.intSaveDocument == 1 ||
        c.vars.projectsSavedWithoutArticle.contains(c.vars.strProjectFile) ||
        !ArticleHoldsText(c.fields))
        return true;
    switch (c.messages.show(kArticleLeftOut, MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        c.vars.document.intSaveDocument = 1;
        ShowSaveOptionMarks(c.vars, c.fields);
        return true;
    case MessageAnswer::No:
        c.vars.projectsSavedWithoutArticle.insert(c.vars.strProjectFile);
        return true;
    default:
        return false;
    }
}

// Before modified work is replaced: offers to save it. False keeps
// everything as it is: the user cancelled, or the save asked for did not
// happen.
bool OfferToSave(ProjectCommandContext& c)
{
    if (!c.vars.blnModified)
        return true;
    const MessageAnswer answer =
        c.messages.show(kSaveChanges, MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::Cancel)
        return false;
    return answer != MessageAnswer::Yes || Save(c);
}

} // namespace

bool Save(ProjectCommandContext& c)
{
    if (!ConfirmArticleLeftOut(c))
        return false;
    MakeHTMLPageTitle(c.vars, c.fields);
    if (basIOPoject::WriteProjectFile(c.vars, c.fields) != 0) {
        c.messages.inform(kSaveFailed);
        return false;
    }
    c.vars.blnModified.set(false);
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

    const QString previousFile = c.vars.strProjectFile;
    c.vars.strProjectFile = *chosen;
    if (!ConfirmArticleLeftOut(c)) {
        c.vars.strProjectFile = previousFile;
        return;
    }
    MakeHTMLPageTitle(c.vars, c.fields);
    if (basIOPoject::WriteProjectFile(c.vars, c.fields) != 0)
        c.messages.inform(kSaveFailed);
}

void New(ProjectCommandContext& c)
{
    if (!OfferToSave(c))
        return;
    NewProject(c.vars, c.fields);
    c.showProperties();
    SaveAs(c);
    c.vars.blnModified.set(false);
}

void Open(ProjectCommandContext& c)
{
    if (!OfferToSave(c))
        return;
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
    if (!OfferToSave(c) || !PassesCheck(c, path))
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
    c.vars.blnModified.set(false);
    return true;
}

} // namespace ProjectCommands
