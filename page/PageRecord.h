#pragma once

#include "core/ArticleView.h"
#include "core/basVariables.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One article page the program made, as the list page and the feed know it.
struct RecordedPage {
    QString pagePath;    // absolute
    QString projectPath; // the project it was made from; empty for an untitled one
    QString date;        // the texts of the article's fields, as typed
    QString dateUpdated;
    QString title;
    QString subTitle;
    QString writtenBy;
    QString dateFormat; // the project's date format, to read the dates back
    QString summary;    // see ArticleSummary
    QDateTime made;     // when the page was made, UTC

    bool operator==(const RecordedPage&) const = default;
};

// The record of the pages made: one entry file per page under a folder,
// written whole or not at all, so several builders may record at once.
namespace PageRecord {

// $XDG_STATE_HOME/folvane/pages, by default ~/.local/state/folvane/pages.
QString DefaultFolder();

inline constexpr int kSummaryLength = 120;

// The first 120 characters of the text of the body's HTML: tags removed,
// white space folded.
QString ArticleSummary(const QString& bodyHTML);

// The entry of a page made now from the article.
RecordedPage EntryOf(const ArticleView& article, const basVariables& vars, const QString& pagePath,
                     const QDateTime& made);

// The entry file of a page: the same file however the page path is written.
QString EntryFile(const QString& folder, const QString& pagePath);

// Adds the entry, replacing the page's earlier one. False, with the reason
// in one line, when it cannot be written; a previous entry then stays.
bool Write(const QString& folder, const RecordedPage& page, QString* reason = nullptr);

// An entry file that could not be read, and why.
struct DamagedEntry {
    QString file;
    QString reason;
};

struct Contents {
    QList<RecordedPage> pages; // in the order of their page paths
    QList<DamagedEntry> damaged;
};

// Every entry of the folder; a missing folder is an empty record.
Contents Read(const QString& folder);

} // namespace PageRecord
