#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

// An Atom 1.0 feed in UTF-8. The same entries give the same bytes: nothing in
// it depends on when it is written.
namespace AtomFeed {

struct Entry {
    QUrl address; // the page's public address, also its id
    QString title;
    QString author;      // empty: the feed's author
    QDateTime published; // invalid when unknown
    QDateTime updated;
    QString summary;
};

struct Feed {
    QUrl address;     // the feed's own public address, also its id
    QUrl listAddress; // the list page's public address
    QString title;
    QString author; // for entries without one
    QList<Entry> entries;
};

// The site address as a base for relative links: an http or https address
// with a host, ending in "/". Invalid when the text is none.
QUrl SiteBase(const QString& siteUrl);

// An address relative to the base, each part percent-encoded.
QUrl Resolve(const QUrl& base, const QString& relativeLink);

// The time in UTC as RFC 3339 ("2024-05-01T00:00:00Z").
QString TimeText(const QDateTime& time);

QByteArray Write(const Feed& feed);

} // namespace AtomFeed
