/*
 * Turns HTML into the text a reader sees and counts it. WalkVisibleHTML scans the source once and
 * drops comments and script or style elements. It reports each tag's inside to one callback and
 * each visible character, with known references decoded, to another. VisibleText joins those
 * pieces and puts a space for each tag. CountCharacters splits that text into grapheme clusters
 * with ICU and counts those that are not all white space, and CountArticle applies it to the
 * article's parts.
 */
#include "ArticleCounts.h"

#include "ManuscriptSheets.h"
#include "basTransformHTML.h"
#include "core/ArticleView.h"

#include <QHash>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ArticleCounts {

namespace {

bool startsTag(QChar next)
{
    // A "<" followed by anything else, as in "a < b", is left as text.
    return next.isLetter() || next == u'/' || next == u'!' || next == u'?';
}

// The named references a writer meets; any other name stays as written, as a
// browser shows an unknown one.
const QHash<QString, char32_t>& namedReferences()
{
    // Built once on first use and shared by every later lookup.
    static const QHash<QString, char32_t> names = {
        {QStringLiteral("nbsp"), 0x00A0},   {QStringLiteral("amp"), u'&'},
        {QStringLiteral("lt"), u'<'},       {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},     {QStringLiteral("apos"), u'\''},
        {QStringLiteral("copy"), 0x00A9},   {QStringLiteral("reg"), 0x00AE},
        {QStringLiteral("trade"), 0x2122},  {QStringLiteral("yen"), 0x00A5},
        {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("mdash"), 0x2014},
        {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("laquo"), 0x00AB},
        {QStringLiteral("raquo"), 0x00BB},  {QStringLiteral("lsquo"), 0x2018},
        {QStringLiteral("rsquo"), 0x2019},  {QStringLiteral("ldquo"), 0x201C},
        {QStringLiteral("rdquo"), 0x201D},  {QStringLiteral("middot"), 0x00B7},
        {QStringLiteral("times"), 0x00D7},  {QStringLiteral("divide"), 0x00F7},
        {QStringLiteral("deg"), 0x00B0},    {QStringLiteral("sect"), 0x00A7},
        {QStringLiteral("para"), 0x00B6},   {QStringLiteral("bull"), 0x2022},
        {QStringLiteral("ensp"), 0x2002},   {QStringLiteral("emsp"), 0x2003},
        {QStringLiteral("thinsp"), 0x2009},
    };
    return names;
}

// The character of the reference that starts at `at` ("&" there) and the
// length of the reference; nothing when no known reference starts there.
std::optional<std::pair<char32_t, qsizetype>> referenceAt(const QString& html, qsizetype at)
{
    const qsizetype semicolon = html.indexOf(u';', at + 1);
    // The semicolon may stand at most 12 characters after the "&". A farther or missing one means
    // no reference starts here, and the "&" is text.
    if (semicolon < 0 || semicolon - at > 12)
        return std::nullopt;
    const QStringView name = QStringView(html).mid(at + 1, semicolon - at - 1);
    const qsizetype length = semicolon - at + 1;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        // Example: "&#x41;" gives the name "#x41", which is read in base 16 from "41" as 65, with
        // length 6.
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values beyond U+10FFFF and surrogate halves are rejected, so such a reference
        // stays literal text.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        return std::pair{char32_t(code), length};
    }
    const auto named = namedReferences().constFind(name.toString());
    if (named == namedReferences().cend())
        return std::nullopt;
    return std::pair{*named, length};
}

// Where the element whose contents a reader never sees ends, or -1 when the
// tag at `at` opens no such element.
qsizetype endOfHiddenElement(const QString& html, qsizetype at)
{
    for (const QLatin1String name : {QLatin1String("script"), QLatin1String("style")}) {
        // Takes the name plus one character after "<": "<style>" yields "style>". The last
        // character must be ">" or white space, so a longer name such as "<styles" is not taken.
        const QStringView tag = QStringView(html).mid(at + 1, name.size() + 1);
        if (tag.size() <= name.size() || !tag.startsWith(name, Qt::CaseInsensitive))
            continue;
        const QChar after = tag.back();
        if (after != u'>' && !after.isSpace())
            continue;
        const qsizetype close = html.indexOf(QLatin1String("</") + name, at, Qt::CaseInsensitive);
        // With no closing tag, the rest of the source is hidden.
        if (close < 0)
            return html.size();
        const qsizetype end = html.indexOf(u'>', close);
        return end < 0 ? html.size() : end + 1;
    }
    return -1;
}

} // namespace

void WalkVisibleHTML(const QString& html, const std::function<void(QStringView)>& text,
                     const std::function<void(QStringView)>& tag)
{
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'<' && i + 1 < html.size() && startsTag(html[i + 1])) {
            // An unterminated comment hides the rest of the source.
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            const qsizetype hiddenEnd = endOfHiddenElement(html, i);
            if (hiddenEnd >= 0) {
                i = hiddenEnd;
                continue;
            }
            // An unterminated tag takes the rest of the source as its inside.
            const qsizetype end = html.indexOf(u'>', i);
            const qsizetype stop = end < 0 ? html.size() : end;
            tag(QStringView(html).mid(i + 1, stop - i - 1));
            i = end < 0 ? html.size() : end + 1;
            continue;
        }
        if (c == u'&') {
            if (const auto reference = referenceAt(html, i)) {
                text(QString::fromUcs4(&reference->first, 1));
                i += reference->second;
                continue;
            }
        }
        // Anything else goes out one UTF-16 unit at a time, so a surrogate pair arrives in two
        // calls.
        text(QStringView(html).mid(i, 1));
        ++i;
    }
}

QString VisibleText(const QString& html)
{
    QString text;
    // The visible text is never longer than its source. A tag of two or more units becomes one
    // space, and a reference is longer than what it decodes to.
    text.reserve(html.size());
    // A tag separates words, as a line break does.
    WalkVisibleHTML(
        html, [&](QStringView piece) { text += piece; }, [&](QStringView) { text += u' '; });
    return text;
}

qint64 CountCharacters(const QString& html)
{
    const QString text = VisibleText(html);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return 0;
    // A read-only alias of text's buffer, which lives until the function returns.
    const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.utf16()),
                                     int32_t(text.size()));
    clusters->setText(unicode);
    qint64 count = 0;
    int32_t start = clusters->first();
    for (int32_t end = clusters->next(); end != icu::BreakIterator::DONE;
         start = end, end = clusters->next()) {
        // A cluster of white space starts with a space; a combining mark
        // after a space still makes a visible character.
        bool blank = true;
        // Example: "a b" plus a full width space plus "c" makes five clusters, of which three
        // count.
        for (int32_t k = start; k < end && blank; ++k)
            blank = text[k].isSpace();
        if (!blank)
            ++count;
    }
    return count;
}

Counts CountArticle(const ArticleView& fields)
{
    using basTransformHTML::ExtractBODYSource;
    Counts counts;
    counts.bodyCharacters =
        CountCharacters(ExtractBODYSource(fields.documentHTML(ArticlePart::Body)));
    counts.articleCharacters =
        counts.bodyCharacters + CountCharacters(fields.text(ArticleText::Title)) +
        CountCharacters(fields.text(ArticleText::SubTitle)) +
        CountCharacters(ExtractBODYSource(fields.documentHTML(ArticlePart::Header))) +
        CountCharacters(ExtractBODYSource(fields.documentHTML(ArticlePart::Footer)));
    counts.manuscriptSheets =
        ManuscriptSheets(ExtractBODYSource(fields.documentHTML(ArticlePart::Body)));
    return counts;
}

} // namespace ArticleCounts
