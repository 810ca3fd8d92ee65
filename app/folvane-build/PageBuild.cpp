#include "PageBuild.h"

#include "core/CommandTexts.h"
#include "core/ProjectRoutines.h"
#include "core/basIOPoject.h"
#include "page/PageRecord.h"
#include "page/basExportAsHTML.h"
#include "platform/MessageBoxes.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Message boxes without a user: each text is kept for the failure line, and
// a question gets the answer that changes nothing.
class CollectedMessages : public MessageBoxes {
public:
    MessageAnswer show(const QString& text, MessageIcon, MessageButtons buttons,
                       const QString&) override
    {
        texts << text;
        switch (buttons) {
        case MessageButtons::OK:
            return MessageAnswer::OK;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::YesNoCancel:
            break;
        }
        return MessageAnswer::Cancel;
    }

    QStringList texts;
};

QString mergeFailureReason(const basExportAsHTML::MergeFailure& failure,
                           const QString& templatePath, const QString& pagePath)
{
    using Kind = basExportAsHTML::MergeFailure::Kind;
    switch (failure.kind) {
    case Kind::TemplateUnreadable:
        if (failure.line > 0)
            return QStringLiteral("テンプレートファイルの %1 行目を読み込めません: %2")
                .arg(failure.line)
                .arg(templatePath);
        return QStringLiteral("テンプレートファイルを開けません: ") + templatePath;
    case Kind::PageUnwritable:
        return QStringLiteral("HTMLページを書き込めません: ") + pagePath;
    case Kind::Overlap:
        return QStringLiteral("テンプレートの %1 行目でプレースホルダーが重なっています: %2 %3")
            .arg(failure.line)
            .arg(templatePath, failure.reason);
    case Kind::None:
        break;
    }
    return QStringLiteral("HTMLページを作成できませんでした。");
}

// Why a project could not be read. The file is looked at only once its read
// failed, so a readable project costs no more than the read.
QString readFailureReason(const QString& project, const QStringList& messages)
{
    const QFileInfo projectFile(project);
    if (!projectFile.exists())
        return QStringLiteral("プロジェクトファイルが見つかりません。");
    if (projectFile.isDir())
        return QStringLiteral("プロジェクトファイルではなくフォルダーです。");
    if (!messages.isEmpty())
        return messages.join(QLatin1Char(' '));
    return QStringLiteral("プロジェクトファイルを読み込めません。");
}

} // namespace

bool OpenProjectForBuild(const QString& project, basVariables& vars, MemoryArticleFields& fields,
                         QString& reason)
{
    // What the main window does when it opens a project.
    CollectedMessages messages;
    vars.strProjectFile = project;
    vars.document.strProjectName.clear();
    vars.document.strProjectDescription.clear();
    ClearArticle(vars, fields);
    const int read = basIOPoject::ReadProjectFile(vars, fields, messages);
    if (read != 0) {
        reason = readFailureReason(project, messages.texts);
        return false;
    }
    ShowSectionNames(vars, fields);
    LoadImageSlots(vars, fields);
    return true;
}

PageBuildResult BuildProjectPage(const QString& project, const BuildOptions& options,
                                 TemplateCache& templates)
{
    PageBuildResult result;
    result.project = project;
    const auto fail = [&result](const QString& reason) {
        result.reason = reason;
        return result;
    };

    basVariables vars;
    MemoryArticleFields fields;
    QString reason;
    if (!OpenProjectForBuild(project, vars, fields, reason))
        return fail(reason);

    const ProjectDocument& document = vars.document;
    if (document.intSaveDocument != 1)
        return fail(
            QStringLiteral("プロジェクトに記事が保存されていません（「文書情報を保存」）。"));
    if (!options.outPath.isEmpty())
        result.page = options.outPath;
    else if (document.intSaveHTMLFilePath == 1)
        result.page = document.strHTMLPagePath;
    if (result.page.isEmpty())
        return fail(QStringLiteral(
            "プロジェクトにHTML出力先が保存されていません（「HTML出力先を保存」）。"));
    const QString templatePath =
        options.templatePath.isEmpty() ? document.strHTMLTemplatePath : options.templatePath;
    if (templatePath.isEmpty())
        return fail(CommandTexts::kNoTemplate);

    MakeHTMLPageTitle(vars, fields);
    basExportAsHTML::MergeFailure failure;
    // A template the cache does not keep is merged from the file, which also
    // tells why one cannot be read.
    const std::shared_ptr<const PreparedTemplate> prepared = templates.get(templatePath);
    const qint32 linesRead =
        prepared ? basExportAsHTML::ExportAsHTML(*prepared, result.page, vars, fields, failure)
                 : basExportAsHTML::ExportAsHTML(templatePath, result.page, vars, fields, failure);
    if (linesRead < 0)
        return fail(mergeFailureReason(failure, templatePath, result.page));
    result.built = true;
    // Each page has an entry file of its own, so the threads of a run record
    // without waiting for one another.
    QString notRecorded;
    if (!PageRecord::Write(
            options.recordFolder,
            PageRecord::EntryOf(fields, vars, result.page, QDateTime::currentDateTimeUtc()),
            &notRecorded))
        result.warning =
            QStringLiteral("新着一覧のための記録を書き込めませんでした: ") + notRecorded;
    return result;
}
