/*
 * Builds an Atom feed as UTF-8 bytes by joining strings, with every text and address passed
 * through xmlText on the way out. SiteBase and Resolve turn the user's site address and a page's
 * relative link into absolute URLs, and TimeText writes times in UTC. Write first finds the latest
 * entry time to use as the feed's own updated time, then writes the feed head and each entry in
 * list order. The output depends only on the Feed passed in, so the same feed always gives the
 * same bytes.
 */
#include "AtomFeed.h"

#include <QTimeZone>

#include <algorithm>

namespace AtomFeed {

namespace {

// XML text: the characters XML 1.0 allows, with & < > " escaped; a control
// character it does not allow becomes U+FFFD.
QString xmlText(const QString& text)
{
    QString escaped;
    // The result is at least as long as the input, because every character is either kept,
    // replaced one for one, or expanded into an entity.
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The apostrophe is not escaped: every attribute value this file writes is inside double
        // quotes.
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            continue;
        case u'<':
            escaped += QLatin1String("&lt;");
            continue;
        case u'>':
            escaped += QLatin1String("&gt;");
            continue;
        case u'"':
            escaped += QLatin1String("&quot;");
            continue;
        default:
            break;
        }
        // Tab, LF and CR are the only C0 controls XML 1.0 allows; a byte such as U+0001 becomes
        // U+FFFD.
        const bool control = c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        // A surrogate is kept only as part of a pair: a high one followed by a low one, or a low
        // one preceded by a high one. A high surrogate at the end of the text is replaced.
        const bool lone =
            c.isSurrogate() &&
            !(c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) &&
            !(c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate());
        const bool nonCharacter = c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
        escaped += control || lone || nonCharacter ? QChar(QChar::ReplacementCharacter) : c;
    }
    return escaped;
}

QString element(const QString& indent, const char* name, const QString& text)
{
    // Only the text is escaped; the name is written raw, so callers pass literal element names.
    return indent + QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + xmlText(text) +
           QLatin1String("</") + QLatin1String(name) + QLatin1String(">\n");
}

QString link(const QString& indent, const char* rel, const QUrl& href, bool html)
{
    // The encoded form keeps the percent escapes, and it is still passed through xmlText because
    // an "&" in a query would otherwise break the attribute.
    return indent + QLatin1String("<link rel=\"") + QLatin1String(rel) + QLatin1Char('"') +
           (html ? QLatin1String(" type=\"text/html\"")
                 : QLatin1String(" type=\"application/atom+xml\"")) +
           QLatin1String(" href=\"") + xmlText(QString::fromUtf8(href.toEncoded())) +
           QLatin1String("\"/>\n");
}

QString author(const QString& indent, const QString& name)
{
    return indent + QLatin1String("<author>\n") +
           element(indent + QLatin1String("  "), "name", name) + indent +
           QLatin1String("</author>\n");
}

} // namespace

QUrl SiteBase(const QString& siteUrl)
{
    // Any failed check returns an invalid QUrl. For example, a text with no scheme parses as a
    // relative path with an empty scheme and is rejected.
    QUrl base(siteUrl.trimmed(), QUrl::StrictMode);
    if (!base.isValid() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) ||
        base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return {};
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    return base;
}

QUrl Resolve(const QUrl& base, const QString& relativeLink)
{
    // The link is taken as text that is already percent-encoded, not as raw characters to encode.
    return base.resolved(QUrl::fromEncoded(relativeLink.toLatin1(), QUrl::StrictMode));
}

QString TimeText(const QDateTime& time)
{
    // Converting first normalises any offset. For example, 09:00 at UTC+9 is written as 00:00:00Z
    // of the same day, with no fractional seconds.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QByteArray Write(const Feed& feed)
{
    const QString entryIndent = QStringLiteral("    ");
    QDateTime updated;
    bool everyEntryHasAuthor = true;
    for (const Entry& entry : feed.entries) {
        // The feed's updated time is the latest entry time.
        if (!updated.isValid() || entry.updated > updated)
            updated = entry.updated;
        everyEntryHasAuthor = everyEntryHasAuthor && !entry.author.isEmpty();
    }
    // With no entries, the Unix epoch is used instead of the current time, so the output stays the
    // same from one run to the next.
    if (!updated.isValid())
        updated = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n");
    const QString indent = QStringLiteral("  ");
    xml += element(indent, "id", QString::fromUtf8(feed.address.toEncoded()));
    xml += element(indent, "title", feed.title);
    xml += element(indent, "updated", TimeText(updated));
    xml += link(indent, "self", feed.address, false);
    xml += link(indent, "alternate", feed.listAddress, true);
    // A feed whose entries do not all carry an author needs an author at feed level. An empty feed
    // gets one as well.
    if (!everyEntryHasAuthor || feed.entries.isEmpty())
        xml += author(indent, feed.author);
    for (const Entry& entry : feed.entries) {
        xml += indent + QLatin1String("<entry>\n");
        // An entry's id is its public address, the same URL its alternate link points to.
        xml += element(entryIndent, "id", QString::fromUtf8(entry.address.toEncoded()));
        xml += element(entryIndent, "title", entry.title);
        xml += link(entryIndent, "alternate", entry.address, true);
        if (entry.published.isValid())
            xml += element(entryIndent, "published", TimeText(entry.published));
        xml += element(entryIndent, "updated", TimeText(entry.updated));
        if (!entry.author.isEmpty())
            xml += author(entryIndent, entry.author);
        xml += element(entryIndent, "summary", entry.summary);
        xml += indent + QLatin1String("</entry>\n");
    }
    xml += QLatin1String("</feed>\n");
    // The bytes are UTF-8, matching the encoding named in the XML declaration.
    return xml.toUtf8();
}

} // namespace AtomFeed
