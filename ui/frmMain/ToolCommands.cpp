// The external editor submenu of the Tools menu.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/ProjectRules.h"
#include "core/basVariables.h"
#include "page/basShellEx.h"
#include "platform/CommonTexts.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"

#include <exception>

namespace {

// Messages use "\r\n" line breaks.
const QString kNoPageMessage = QStringLiteral("HTMLページが指定されていません。\r\n"
                                              "編集する前に現在のページを保存してください。");
const QString kEditErrorMessage = QStringLiteral("外部エディタの起動ができません。\r\n"
                                                 "適切な外部エディタを指定してください。");
const QString& kEditErrorTitle = CommonTexts::kErrorTitle;
const QString kEditorMissingMessage =
    QStringLiteral("外部プログラムが正しく指定されていません。\r\n"
                   "プログラムが削除または移動された可能性があります。");
const QString kNoProgramChosenMessage = QStringLiteral("プログラムが選択されていません。");
// Pairs of description and pattern, separated by '|': programs first, then all files.
const QString kProgramFilter = QStringLiteral("プログラム(*.exe)|*.exe|すべてのファイル(*.*)|*.*");

// The page last created goes to the desktop's editor, not to the chosen one.
void editCurrentPage(frmMain& window)
{
    AppServices& services = window.services();
    // Any standard exception, whether from reading the path or from starting the editor, ends in
    // the same warning.
    try {
        const QString page = window.vars().document.strHTMLPagePath;
        // A path that is empty or names no existing file gets the "no page" message instead.
        if (NamesExistingFile(page)) {
            basShellEx::ShellExEdit(services.shell, page);
            return;
        }
        services.messages.inform(kNoPageMessage);
    } catch (const std::exception&) {
        services.messages.warn(kEditErrorMessage, kEditErrorTitle);
    }
}

// Starts the chosen program by itself; a program that is gone is forgotten.
void launchExternalEditor(frmMain& window)
{
    AppServices& services = window.services();
    if (NamesExistingFile(window.strExternalEditor)) {
        basShellEx::ShellExRun(services.shell, window.strExternalEditor);
        return;
    }
    services.messages.inform(kEditorMissingMessage);
    // The stale path is cleared, so the next launch shows this message again until a program is
    // chosen.
    window.strExternalEditor.clear();
}

void selectExternalEditor(frmMain& window)
{
    AppServices& services = window.services();
    FileDialogRequest request;
    request.dialog = QStringLiteral("cdlExternalEditor");
    request.kind = FileDialogKind::Open;
    request.flags = FileDialogFlags::Open;
    // The dialog opens at the current program, or at the user files folder when none has been
    // chosen.
    request.fileName =
        window.strExternalEditor.isEmpty() ? services.userFilesFolder : window.strExternalEditor;
    request.filter = kProgramFilter;
    request.firstFilterListsPrograms = true;
    const std::optional<QString> chosen = services.dialogs.show(request);
    // No value means the dialog was cancelled, and the earlier choice stays as it was.
    if (!chosen)
        return;
    // An accepted dialog with an empty name clears the choice instead of keeping the old one.
    if (chosen->isEmpty()) {
        services.messages.inform(kNoProgramChosenMessage);
        window.strExternalEditor.clear();
        return;
    }
    window.strExternalEditor = *chosen;
}

} // namespace

void frmMain::installToolCommands()
{
    installHandler(MainCommand::mnuEdirCurrentPage, [this] { editCurrentPage(*this); });
    installHandler(MainCommand::mnuLaunchExternalEditor, [this] { launchExternalEditor(*this); });
    installHandler(MainCommand::mnuSelectExternalEditor, [this] { selectExternalEditor(*this); });
}
