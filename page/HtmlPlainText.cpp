/*
 * Turns HTML into the text a reader sees, and escapes plain text for use in HTML. PlainTextOfHTML
 * walks the markup once. It drops tags and comments, decodes the character references
 * readReference knows, and collapses each run of whitespace, including the gap a block or
 * line-break tag makes, into one space, with none at the start or end. It can stop early once
 * `enough` characters are produced. EscapeHTML works on its own and does not depend on the other
 * functions.
 */
#include "HtmlPlainText.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// The named references an editor or a template writer is likely to use.
const QHash<QString, char32_t>& namedReferences()
{
    // A name not in this table is not decoded and stays in the text as written.
    static const QHash<QString, char32_t> names = {
        {QStringLiteral("amp"), U'&'},    {QStringLiteral("lt"), U'<'},
        {QStringLiteral("gt"), U'>'},     {QStringLiteral("quot"), U'"'},
        {QStringLiteral("apos"), U'\''},  {QStringLiteral("nbsp"), U' '},
        {QStringLiteral("copy"), U'©'},   {QStringLiteral("reg"), U'®'},
        {QStringLiteral("hellip"), U'…'}, {QStringLiteral("mdash"), U'—'},
        {QStringLiteral("ndash"), U'–'},  {QStringLiteral("yen"), U'¥'},
        {QStringLiteral("laquo"), U'«'},  {QStringLiteral("raquo"), U'»'},
        {QStringLiteral("ldquo"), U'“'},  {QStringLiteral("rdquo"), U'”'},
        {QStringLiteral("lsquo"), U'‘'},  {QStringLiteral("rsquo"), U'’'},
    };
    return names;
}

// The character a reference at `html[start]` ("&…;") stands for, and where
// it ends; nullopt-like 0 when it is none.
char32_t readReference(QStringView html, qsizetype start, qsizetype& end)
{
    // The ";" must fall within 12 characters of the "&", so a name can be at most 11 characters
    // long. "&amp" without ";" stays literal.
    const qsizetype semicolon = html.indexOf(u';', start + 1);
    if (semicolon < 0 || semicolon - start > 12)
        return 0;
    const QStringView name = html.mid(start + 1, semicolon - start - 1);
    end = semicolon + 1;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        // Decimal, or hex after "x" or "X". Zero, values above 0x10FFFF and surrogates are
        // rejected, so "&#x41;" gives "A" while "&#xD800;" stays as written.
        const uint value = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
        if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        return char32_t(value);
    }
    // The lookup is case-sensitive: "&AMP;" is not decoded.
    return namedReferences().value(name.toString(), 0);
}

// True when the tag starting `tag` (after its "<") ends a line of text: a
// line break or a block, whose texts a reader sees apart.
bool separatesText(QStringView tag)
{
    // A closing tag separates text just as its start tag does: "</p>" counts like "<p>".
    if (tag.startsWith(u'/'))
        tag = tag.mid(1);
    qsizetype length = 0;
    // The name stops at the first byte that is not a letter or digit, so "<br/>" reads as "br".
    while (length < tag.size() && tag[length].isLetterOrNumber())
        ++length;
    static const QStringList blocks = {
        QStringLiteral("br"), QStringLiteral("p"),          QStringLiteral("div"),
        QStringLiteral("li"), QStringLiteral("h1"),         QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"),         QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("tr"),         QStringLiteral("td"),
        QStringLiteral("th"), QStringLiteral("table"),      QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("blockquote"), QStringLiteral("pre"),
        QStringLiteral("hr"),
    };
    return blocks.contains(tag.left(length).toString(), Qt::CaseInsensitive);
}

} // namespace

QString PlainTextOfHTML(QStringView html, qsizetype enough)
{
    QString text;
    text.reserve(enough < 0 ? html.size() : std::min(html.size(), enough + 2));
    bool pendingBlank = false;
    // Whitespace, including U+3000, is never written directly. It sets a pending blank only once
    // text exists, and the next visible character writes a single space first, so "  a \n\t b "
    // gives "a b".
    const auto append = [&](char32_t c) {
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0x3000) {
            pendingBlank = !text.isEmpty();
            return;
        }
        if (pendingBlank)
            text += QLatin1Char(' ');
        pendingBlank = false;
        // A character beyond the BMP is written as a surrogate pair.
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c));
        }
    };
    qsizetype i = 0;
    // A negative `enough` means no limit. The text can end up to two characters longer than
    // `enough`, when the last step adds a space and a surrogate pair; the reserve allows for this.
    while (i < html.size() && (enough < 0 || text.size() < enough)) {
        const QChar c = html[i];
        if (c == u'<') {
            // A comment leaves no gap in the text, and a comment that is never closed hides the
            // rest of the input.
            if (html.mid(i).startsWith(u"<!--")) {
                const qsizetype close = html.indexOf(u"-->", i + 4);
                i = close < 0 ? html.size() : close + 3;
            } else {
                // A "<" with no ">" after it drops the rest of the input.
                const qsizetype close = html.indexOf(u'>', i + 1);
                if (separatesText(html.mid(i + 1)))
                    pendingBlank = !text.isEmpty();
                i = close < 0 ? html.size() : close + 1;
            }
            continue;
        }
        if (c == u'&') {
            qsizetype end = i;
            // An "&" that starts no known reference is kept as a literal "&".
            if (const char32_t referenced = readReference(html, i, end)) {
                append(referenced);
                i = end;
                continue;
            }
        }
        append(c.unicode());
        ++i;
    }
    return text;
}

// Apostrophes are escaped as well, so the result can stand in element text or in an attribute
// value quoted with either mark.
QString EscapeHTML(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
