// The text and CSV exports of the File menu.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/CommandTexts.h"
#include "core/basVariables.h"
#include "export/ExportFile.h"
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

// Asked before an export that code page 932 cannot hold whole: %1 lists the
// characters, one kUnwritableCharacter each, and kMoreUnwritable after them
// when there are more than are shown.
const QString kUnwritableQuestion =
    QStringLiteral("次の文字はShift_JISで書き出せません。\n\n%1\n\n"
                   "UTF-8で書き出しますか？\n「いいえ」を選ぶと書き出しを中止します。");
const QString kUnwritableCharacter = QStringLiteral("%1行目: %2 (%3)");
const QString kMoreUnwritable = QStringLiteral("ほかにもあります。");
constexpr qsizetype kShownUnwritable = 5;

enum class ExportKind { Text, Csv };

QString unwritableQuestion(const QList<UnwritableCharacter>& found)
{
    QStringList shown;
    for (const UnwritableCharacter& character : found.first(qMin(found.size(), kShownUnwritable))) {
        QStringList codes;
        for (const char32_t codePoint : character.codePoints)
            codes << QStringLiteral("U+") +
                         QString::number(quint32(codePoint), 16).toUpper().rightJustified(4, u'0');
        shown << kUnwritableCharacter.arg(character.line)
                     .arg(character.character, codes.join(QLatin1Char(' ')));
    }
    if (found.size() > kShownUnwritable)
        shown << kMoreUnwritable;
    return kUnwritableQuestion.arg(shown.join(QLatin1Char('\n')));
}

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

    // Nothing is written as "?": what code page 932 cannot hold is shown, and
    // the file is written in UTF-8 instead, or not at all.
    const QStringList lines = kind == ExportKind::Text
                                  ? basExportAsText::TextExportLines(vars, window)
                                  : basExportAsCSV::CsvExportRows(vars, window);
    const QList<UnwritableCharacter> unwritable =
        FindUnwritableCharacters(lines, kShownUnwritable + 1);
    TextEncoding encoding = TextEncoding::Cp932;
    if (!unwritable.isEmpty()) {
        if (services.messages.show(unwritableQuestion(unwritable), MessageIcon::Question,
                                   MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        encoding = TextEncoding::Utf8;
    }

    const int result = kind == ExportKind::Text
                           ? basExportAsText::ExportAsText(vars, window, window, encoding)
                           : basExportAsCSV::ExportAsCSV(vars, window, window, encoding);
    if (result == -1)
        services.messages.inform(CommandTexts::kWriteFailed);
}

} // namespace

void frmMain::installExportCommands()
{
    installHandler(MainCommand::mnuExportToText,
                   [this] { exportArticle(*this, ExportKind::Text); });
    installHandler(MainCommand::mnuExportToCSV, [this] { exportArticle(*this, ExportKind::Csv); });
}
