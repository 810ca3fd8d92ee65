/*
 * Runs the four template and page commands against a PageCommandContext, whose document holds the
 * template and page paths that all of them share. A command that needs a template checks it first
 * and, when it is not valid, goes to AskForValidTemplate, which clears the path and reopens the
 * template dialog. CreateHTMLPage asks for the page file, builds the title and merges with
 * basExportAsHTML. On success it writes the page's PageRecord entry, and in every case it ends
 * with PreviewHTMLPage, which merges again into a preview file in the template's folder and opens
 * it.
 */
#include "PageCommands.h"

#include "PageRecord.h"
#include "basExportAsHTML.h"
#include "basShellEx.h"

#include "core/CommandTexts.h"
#include "core/ProjectRoutines.h"
#include "core/ProjectRules.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>

namespace PageCommands {

namespace {

// Dialog filters are pairs of a description and its patterns, joined by '|'; several patterns in
// one pair are split by ';'.
const QString kTemplateFilter =
    QStringLiteral("テンプレートHTMLファイル(*.htm, *.html)|*.htm;*.html|") +
    QStringLiteral("テンプレートHTMLファイル(*.htm)|*.htm|") +
    QStringLiteral("テンプレートHTMLファイル(*.html)|*.html|") +
    QStringLiteral("すべてのファイル(*.*)|*.*");
const QString kPageFilter = QStringLiteral("HTMLファイル(*.htm, *.html)|*.htm;*.html|") +
                            QStringLiteral("HTMLファイル(*.htm)|*.htm|") +
                            QStringLiteral("HTMLファイル(*.html)|*.html|") +
                            QStringLiteral("すべてのファイル(*.*)|*.*");

const QString kNoValidTemplate = QStringLiteral("有効なテンプレートが選択されていません。");
const QString kFailedLine = QStringLiteral("テンプレートの %1 行目: %2");
const QString kUnreadableLine = QStringLiteral("テンプレートの %1 行目を読み込めません。");
const QString kOfferCheck = QStringLiteral("テンプレートの確認を開きますか？");
const QString kStatusNotRecorded = QStringLiteral("新着一覧のための記録を書き込めませんでした: %1");
const QString kStatusNotUtf8 = QStringLiteral(
    "テンプレートの %1 行目に UTF-8 ではないバイトがあります（ページにはそのまま写しました）");

// An empty path, as before any template is chosen, proposes the fallback folder instead.
QString proposedName(const QString& path, const QString& fallbackFolder)
{
    return path.isEmpty() ? fallbackFolder : path;
}

// A first page goes beside its template, where the template's relative links
// to pictures and style sheets resolve.
QString proposedPageName(const ProjectDocument& doc, const QString& fallbackFolder)
{
    // A page already made proposes its own path again, so a second Create offers to overwrite it.
    if (!doc.strHTMLPagePath.isEmpty())
        return doc.strHTMLPagePath;
    const QFileInfo templateFile(doc.strHTMLTemplatePath);
    // The template's folder is proposed only when a template path is set and that folder exists;
    // otherwise the fallback folder is proposed.
    if (!doc.strHTMLTemplatePath.isEmpty() && templateFile.absoluteDir().exists())
        return templateFile.absolutePath();
    return fallbackFolder;
}

// The template is gone or was never chosen: say so and ask for another.
void AskForValidTemplate(PageCommandContext& c)
{
    c.messages.inform(kNoValidTemplate);
    // Clearing the path first makes the dialog propose the user files folder rather than the
    // missing template.
    c.vars.document.strHTMLTemplatePath.clear();
    OpenTemplate(c);
}

// The failure message, with the template line and the reason when the
// template itself stopped the merge; an overlap offers the template check.
void ReportWriteFailure(PageCommandContext& c, const basExportAsHTML::MergeFailure& failure)
{
    using Kind = basExportAsHTML::MergeFailure::Kind;
    const QString paragraph = QStringLiteral("\r\n\r\n");
    // An overlap failure carries the template line and the reason. Without an openTemplateCheck
    // callback it is only reported; otherwise a Yes answer opens the check.
    if (failure.kind == Kind::Overlap) {
        const QString text = CommandTexts::kWriteFailed + paragraph +
                             kFailedLine.arg(failure.line).arg(failure.reason);
        if (!c.openTemplateCheck) {
            c.messages.inform(text);
            return;
        }
        if (c.messages.show(text + paragraph + kOfferCheck, MessageIcon::Question,
                            MessageButtons::YesNo) == MessageAnswer::Yes)
            c.openTemplateCheck();
        return;
    }
    // An unreadable template names its line only when the line is known, that is above 0; every
    // other failure gets the bare write-failed text.
    if (failure.kind == Kind::TemplateUnreadable && failure.line > 0) {
        c.messages.inform(CommandTexts::kWriteFailed + paragraph +
                          kUnreadableLine.arg(failure.line));
        return;
    }
    c.messages.inform(CommandTexts::kWriteFailed);
}

} // namespace

void OpenTemplate(PageCommandContext& c)
{
    FileDialogRequest request;
    request.dialog = QStringLiteral("cdlOpenTemplate");
    request.kind = FileDialogKind::Open;
    request.flags = FileDialogFlags::Open;
    request.fileName = proposedName(c.vars.document.strHTMLTemplatePath, c.userFilesFolder);
    request.filter = kTemplateFilter;
    // No value means the dialog was cancelled, and the previous template stays. An empty value is
    // reported and then stored, which leaves no template.
    const std::optional<QString> chosen = c.dialogs.show(request);
    if (!chosen)
        return;
    if (chosen->isEmpty())
        c.messages.inform(CommandTexts::kNoTemplate);
    c.vars.document.strHTMLTemplatePath = *chosen;
}

void PreviewTemplate(PageCommandContext& c)
{
    const QString& templatePath = c.vars.document.strHTMLTemplatePath;
    // A path that names no existing file goes to AskForValidTemplate instead of the shell.
    if (!NamesExistingFile(templatePath)) {
        AskForValidTemplate(c);
        return;
    }
    basShellEx::ShellEx(c.shell, templatePath);
}

void CreateHTMLPage(PageCommandContext& c)
{
    ProjectDocument& doc = c.vars.document;
    // With no template the command asks for one and stops; the page is made only when Create is
    // run again.
    if (doc.strHTMLTemplatePath.isEmpty()) {
        c.messages.inform(CommandTexts::kNoTemplate);
        OpenTemplate(c);
        return;
    }

    FileDialogRequest request;
    request.dialog = QStringLiteral("cdlSaveHTML");
    request.kind = FileDialogKind::Save;
    request.flags = FileDialogFlags::Save;
    request.fileName = proposedPageName(doc, c.userFilesFolder);
    request.filter = kPageFilter;
    const std::optional<QString> chosen = c.dialogs.show(request);
    // Cancelling or an empty name leaves the page path unchanged and writes nothing.
    if (!chosen || chosen->isEmpty())
        return;

    // The page path is stored before the merge, so it is kept even when the merge fails.
    doc.strHTMLPagePath = *chosen;
    MakeHTMLPageTitle(c.vars, c.fields);
    basExportAsHTML::MergeFailure failure;
    basExportAsHTML::MergeNotes notes;
    // A negative result is a failed merge, and failure then says why. Only a successful merge
    // records the page.
    if (basExportAsHTML::ExportAsHTML(doc.strHTMLTemplatePath, doc.strHTMLPagePath, c.vars,
                                      c.fields, failure, &notes) < 0) {
        c.fields.setStatusText(CommandTexts::kStatusWriteError);
        ReportWriteFailure(c, failure);
    } else {
        QString reason;
        if (!PageRecord::Write(PageRecord::DefaultFolder(),
                               PageRecord::EntryOf(c.fields, c.vars, doc.strHTMLPagePath,
                                                   QDateTime::currentDateTimeUtc()),
                               &reason))
            c.fields.setStatusText(kStatusNotRecorded.arg(reason));
        // A line number above 0 is the first template line with bytes that are not UTF-8.
        if (notes.firstNotUtf8Line > 0)
            c.fields.setStatusText(kStatusNotUtf8.arg(notes.firstNotUtf8Line));
    }
    // The preview runs after either outcome.
    PreviewHTMLPage(c);
}

void PreviewHTMLPage(PageCommandContext& c)
{
    const QString templatePath = c.vars.document.strHTMLTemplatePath;
    if (!NamesExistingFile(templatePath)) {
        AskForValidTemplate(c);
        return;
    }
    // The preview is written into the template's folder so that its relative links resolve as the
    // template's do.
    const QString strPreviewFile = basGetDirectory::GetDirectory(templatePath) + kPreviewFileName;
    MakeHTMLPageTitle(c.vars, c.fields);
    basExportAsHTML::ExportAsHTML(templatePath, strPreviewFile, c.vars, c.fields);
    basShellEx::ShellEx(c.shell, strPreviewFile);
    c.addPreviewFile(strPreviewFile);
}

} // namespace PageCommands
