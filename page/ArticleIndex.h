#pragma once

#include "PageRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The site's article list page and its Atom feed, made from the record of
// the pages made and from the projects the user names.
namespace ArticleIndex {

struct Request {
    QString listTemplate;
    QString listPath;
    QString feedPath;    // empty: no feed
    QString siteUrl;     // the public address of the list page's folder; needed for a feed
    int limit = 0;       // the newest articles only; 0 for all
    QStringList sources; // project files and folders
    QString recordFolder = PageRecord::DefaultFolder();
};

// A problem found on the way, as "FILE:LINE: error: …" (LINE only where a
// line is meant).
struct Problem {
    QString file;
    qint32 line = 0;
    bool error = false;
    QString message;

    QString text() const;
};

struct Result {
    bool written = false; // the list page (and the feed) were written
    int listed = 0;       // articles in the list
    QString listText;     // the list page as a browser reads it
    QList<Problem> problems;
};

// An article ready to be listed: the dates read back, and when it counts
// as written.
struct DatedArticle {
    RecordedPage page;
    std::optional<QDate> date;
    std::optional<QDate> updated;
    QDateTime when; // the date's midnight UTC, or else when the page was made
};

// Reads each article's dates with its project's date format; an article
// whose date cannot be read is placed by the time its page was made, with a
// warning. The articles come back newest first, then by title, then by page.
QList<DatedArticle> DateAndOrder(const QList<RecordedPage>& pages, QList<Problem>& problems);

// Writes the list page and, when asked, the feed, each whole or not at all.
Result Make(const Request& request);

} // namespace ArticleIndex
