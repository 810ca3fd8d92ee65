/*
 * Gathers the articles for the list page and the feed. The page record is read first and each
 * damaged entry becomes a warning. Each named source is then expanded into project files, and each
 * project is read into a page entry. Entries are merged by cleaned page path, so a project's
 * article overwrites the record's entry for the same page. The project loader runs with a message
 * sink that keeps its texts as the failure reason instead of asking a user.
 */
#include "ListSources.h"

#include "core/MemoryArticleFields.h"
#include "core/ProjectRoutines.h"
#include "core/basIOPoject.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace ListSources {

namespace {

const QString kProjectPattern = QStringLiteral("*.fvp");

// Message boxes without a user: each text is kept as the reason, and a
// question gets the answer that changes nothing.
class CollectedMessages : public MessageBoxes {
public:
    // Any button set other than OK and YesNo is answered with Cancel.
    MessageAnswer show(const QString& text, MessageIcon, MessageButtons buttons,
                       const QString&) override
    {
        texts << text;
        return buttons == MessageButtons::OK      ? MessageAnswer::OK
               : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                  : MessageAnswer::Cancel;
    }

    QStringList texts;
};

} // namespace

QStringList ProjectFiles(const QString& source)
{
    // A source that is not a folder is returned as it is, even when it does not exist, so
    // ReadProjectArticle reports the missing file.
    if (!QFileInfo(source).isDir())
        return {source};
    QStringList files;
    QDirIterator it(source, {kProjectPattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator gives no fixed order, so sorting by path keeps the pages and warnings in the
    // same order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadProjectArticle(const QString& projectFile, RecordedPage& page, QString& reason)
{
    const QFileInfo info(projectFile);
    if (!info.isFile()) {
        reason = QStringLiteral("プロジェクトファイルが見つかりません。");
        return false;
    }
    basVariables vars;
    MemoryArticleFields fields;
    CollectedMessages messages;
    vars.strProjectFile = projectFile;
    ClearArticle(vars, fields);
    if (basIOPoject::ReadProjectFile(vars, fields, messages) != 0) {
        // A nonzero result is a failure. The loader's collected texts, joined by blanks, become
        // the reason, with a general reason when the loader said nothing.
        reason = messages.texts.isEmpty() ? QStringLiteral("プロジェクトファイルを読み込めません。")
                                          : messages.texts.join(QLatin1Char(' '));
        return false;
    }
    const ProjectDocument& document = vars.document;
    if (document.intSaveDocument != 1) {
        reason = QStringLiteral("プロジェクトに記事が保存されていません（「文書情報を保存」）。");
        return false;
    }
    if (document.intSaveHTMLFilePath != 1 || document.strHTMLPagePath.isEmpty()) {
        reason = QStringLiteral(
            "プロジェクトにHTML出力先が保存されていません（「HTML出力先を保存」）。");
        return false;
    }
    // A relative HTML path stored in the project is resolved against the project file's folder,
    // and an absolute path stays as it is.
    const QString pagePath = QDir(info.absolutePath()).absoluteFilePath(document.strHTMLPagePath);
    page = PageRecord::EntryOf(fields, vars, pagePath, info.lastModified());
    return true;
}

Articles Collect(const QString& recordFolder, const QStringList& sources)
{
    Articles articles;
    const PageRecord::Contents record = PageRecord::Read(recordFolder);
    for (const PageRecord::DamagedEntry& damaged : record.damaged)
        articles.warnings.append(
            {damaged.file, damaged.reason + QStringLiteral("読み飛ばします。")});

    QHash<QString, qsizetype> byPage;
    const auto add = [&](const RecordedPage& page, bool keepMade) {
        // cleanPath folds ".", ".." and doubled separators, so two spellings of one path share an
        // entry. Letter case is not folded.
        const QString key = QDir::cleanPath(page.pagePath);
        const auto known = byPage.constFind(key);
        if (known == byPage.cend()) {
            byPage.insert(key, articles.pages.size());
            articles.pages << page;
            return;
        }
        // A later entry for a known page overwrites the earlier one in place, so list order
        // follows first appearance. With keepMade, only the earlier made time survives.
        RecordedPage& entry = articles.pages[*known];
        const QDateTime made = entry.made;
        entry = page;
        if (keepMade)
            entry.made = made;
    };
    // Record entries come first and without keepMade, so a page listed twice in the record takes
    // its later entry whole.
    for (const RecordedPage& page : record.pages)
        add(page, false);
    for (const QString& source : sources) {
        for (const QString& project : ProjectFiles(source)) {
            RecordedPage page;
            QString reason;
            // A failing project adds a warning and the loop goes on, so only readable projects
            // become pages.
            if (ReadProjectArticle(project, page, reason))
                add(page, true);
            else
                articles.warnings.append({project, reason});
        }
    }
    return articles;
}

} // namespace ListSources
