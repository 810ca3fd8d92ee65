#pragma once

#include "PageRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where the articles of the list page and the feed come from: the record of
// the pages made, and the projects the user names (project files, or folders
// searched for them).
namespace ListSources {

// Something the user should know about a source; it does not stop the list.
struct SourceWarning {
    QString file;
    QString message;
};

struct Articles {
    QList<RecordedPage> pages; // one per page path
    QList<SourceWarning> warnings;
};

// The project files a source names: the file itself, or every ".fvp" file
// under a folder, in the order of their paths.
QStringList ProjectFiles(const QString& source);

// The article a project holds, as the page record would hold it; false, with
// the reason, when the project cannot be read, holds no article or no page
// path. `made` is the project file's last change.
bool ReadProjectArticle(const QString& projectFile, RecordedPage& page, QString& reason);

// The pages of the record, then the articles of the projects; a project's
// article replaces the record's entry for the same page, keeping the time
// the page was made.
Articles Collect(const QString& recordFolder, const QStringList& sources);

} // namespace ListSources
