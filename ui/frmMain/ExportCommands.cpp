// The text and CSV exports of the File menu.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/basVariables.h"
#include "export/basExportAsCSV.h"
#include "export/basExportAsText.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/editor/RichTextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

const QString kTextFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");
const QString kCsvFilter = QStringLiteral("CSVファイル(*.csv)|*.csv|すべてのファイル(*.*)|*.*");
const QString kExportErrorMessage = QStringLiteral("書き出し中にエラーが発生しました。");

enum class ExportKind { Text, Csv };

// The part's plain text as copying the whole document gives it.
QString copiedPlainText(RichTextEditor* editor)
{
    editor->ExecCommand(DECMD_SELECTALL);
    editor->ExecCommand(DECMD_COPY);
    return QGuiApplication::clipboard()->text();
}

void exportArticle(frmMain& window, ExportKind kind)
{
    basVariables& vars = window.vars();
    AppServices& services = window.services();

    FileDialogRequest request;
    request.dialog = QStringLiteral("cdlOpenProject");
    request.kind = FileDialogKind::Save;
    request.flags = FileDialogFlags::Save;
    request.fileName = vars.strExportPath;
    request.filter = kind == ExportKind::Text ? kTextFilter : kCsvFilter;
    const std::optional<QString> chosen = services.dialogs.show(request);
    if (!chosen || chosen->isEmpty())
        return;
    vars.strExportPath = *chosen;

    QString* const partTexts[] = {&vars.strHeaderText, &vars.strBodyText, &vars.strFooterText};
    try {
        for (int number = 1; number <= 3; ++number) {
            const QString text = copiedPlainText(window.editor(number));
            *partTexts[number - 1] =
                kind == ExportKind::Text ? text : basExportAsCSV::CsvPartText(text);
        }
    } catch (const EditorTimeout&) {
        // An editor that does not answer ends the export before anything is written.
        return;
    }

    // The date box's focus handler makes no editor active; the focus reaches
    // it only while the window is active, so that is done here as well.
    window.txtDate()->setFocus();
    window.setActiveEditor(0);

    const int result = kind == ExportKind::Text ? basExportAsText::ExportAsText(vars, window)
                                                : basExportAsCSV::ExportAsCSV(vars, window);
    if (result == -1)
        services.messages.inform(kExportErrorMessage);
}

} // namespace

void frmMain::installExportCommands()
{
    installHandler(MainCommand::mnuExportToText,
                   [this] { exportArticle(*this, ExportKind::Text); });
    installHandler(MainCommand::mnuExportToCSV, [this] { exportArticle(*this, ExportKind::Csv); });
}
