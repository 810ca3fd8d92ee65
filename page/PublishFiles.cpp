/*
 * Works out which local files a set of HTML pages needs once published, and what would break.
 * CollectFiles fixes the site folder and hands the pages to a Collector. The Collector adds the
 * pages first, then follows each page's references from HtmlReferences and each newly added style
 * sheet's references from CssReferences. Every address is resolved from the referring file's
 * folder, or from the site folder when it starts with '/', and is either added to the FileSet or
 * turned into a Problem. The Collector's seen set adds each file once, so a style sheet is
 * followed only the first time it is reached.
 */
#include "PublishFiles.h"

#include "TemplateEncoding.h"

#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace PublishFiles {

namespace {

using Kind = Reference::Kind;

// 64 × 1024 × 1024 = 67,108,864 bytes; a longer page or style sheet is reported unreadable rather
// than loaded.
constexpr qint64 kLongestDocument = 64 * 1024 * 1024;

// The texts of the preflight, one line each.
const QString kMissing = QStringLiteral("見つからない");
const QString kOutsideSite =
    QStringLiteral("公開先のフォルダーの外にある（サーバーでは見つからない）");
const QString kAbsoluteFile = QStringLiteral("file: の絶対パス（サーバーでは見つからない）");
const QString kUnreadable = QStringLiteral("読めない");
const QString kNotAscii =
    QStringLiteral("ファイル名にASCII以外の文字がある（サーバーによっては名前が化ける）");

const QRegularExpression& commentPattern()
{
    // The match is non-greedy and runs across lines, so each comment is removed separately and
    // tags inside a commented-out block are never followed.
    static const QRegularExpression pattern(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression& tagPattern()
{
    // The lookahead needs a space, '/' or '>' after the name, so "<abbr" or "<linkx" do not match
    // as a or link. Group 2 is the raw attribute text up to the next '>'.
    static const QRegularExpression pattern(
        QStringLiteral("<(img|source|link|script|a)(?=[\\s/>])([^>]*)>"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& attributePattern()
{
    // A name, then optionally '=' and a double-quoted, single-quoted or bare value (groups 2, 3
    // and 4). A name with no value, such as "async", matches with none of those groups set.
    static const QRegularExpression pattern(QStringLiteral(
        "([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+)))?"));
    return pattern;
}

const QRegularExpression& characterReferencePattern()
{
    // Matches decimal and hexadecimal numeric references and five named ones; any other named
    // reference does not match and stays as written.
    static const QRegularExpression pattern(
        QStringLiteral("&(?:#(\\d+)|#[xX]([0-9A-Fa-f]+)|(amp|lt|gt|quot|apos));"));
    return pattern;
}

// An attribute value with its character references decoded.
QString decodeAttribute(const QString& value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString decoded;
    qsizetype last = 0;
    auto it = characterReferencePattern().globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Text between matches is copied unchanged. Example: "a&amp;b&#x41;" gives "a&b", then
        // code 0x41 adds 'A', giving "a&bA".
        decoded += QStringView(value).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        uint code = 0;
        if (match.hasCaptured(1))
            code = match.captured(1).toUInt();
        else if (match.hasCaptured(2))
            code = match.captured(2).toUInt(nullptr, 16);
        else {
            static const QHash<QString, QChar> named{
                {QStringLiteral("amp"), QLatin1Char('&')},
                {QStringLiteral("lt"), QLatin1Char('<')},
                {QStringLiteral("gt"), QLatin1Char('>')},
                {QStringLiteral("quot"), QLatin1Char('"')},
                {QStringLiteral("apos"), QLatin1Char('\'')},
            };
            decoded += named.value(match.captured(3).toLower());
            continue;
        }
        const char32_t character = code;
        decoded += QString::fromUcs4(&character, 1);
    }
    decoded += QStringView(value).mid(last);
    return decoded;
}

QHash<QString, QString> attributesOf(const QString& text)
{
    QHash<QString, QString> attributes;
    auto it = attributePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1).toLower();
        if (attributes.contains(name))
            continue; // the first of the same name counts, as in a browser
        // For src="" group 2 is captured empty and kept as the value. With no value at all none of
        // the groups is captured, and group 4 gives an empty string.
        QString value = match.captured(2);
        if (!match.hasCaptured(2))
            value = match.hasCaptured(3) ? match.captured(3) : match.captured(4);
        attributes.insert(name, decodeAttribute(value));
    }
    return attributes;
}

// The addresses of a srcset: candidates separated by commas, each an
// address and optional descriptors ("a.png 1x, b.png 2x").
QStringList srcsetAddresses(const QString& srcset)
{
    QStringList addresses;
    qsizetype i = 0;
    const qsizetype n = srcset.size();
    while (i < n) {
        while (i < n && (srcset[i].isSpace() || srcset[i] == QLatin1Char(',')))
            ++i;
        const qsizetype start = i;
        while (i < n && !srcset[i].isSpace())
            ++i;
        QString address = srcset.mid(start, i - start);
        // Example: "a.png 1x, b.png 2x" gives a.png, skips " 1x" up to the comma, then gives
        // b.png. In "a.png, b.png" the first token is "a.png,": its comma is chopped, and because
        // it ended the candidate, no skip to a next comma follows.
        const bool endsCandidate = address.endsWith(QLatin1Char(','));
        while (address.endsWith(QLatin1Char(',')))
            address.chop(1);
        if (!address.isEmpty())
            addresses << address;
        if (!endsCandidate) {
            while (i < n && srcset[i] != QLatin1Char(','))
                ++i;
        }
    }
    return addresses;
}

// The file name part of an address, without query or fragment.
QString addressPath(const QString& address)
{
    // Example: "img/a.png?v=2#top" gives "img/a.png".
    const qsizetype end = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    return end < 0 ? address : address.left(end);
}

bool isPageAddress(const QString& address)
{
    // An empty path, a trailing '/' or an HTML extension counts as a page address, and
    // HtmlReferences leaves such a link out of an a tag's references. Query and fragment are cut
    // first, so "doc.pdf?dl=1" is not a page address but "#top" is.
    const QString path = addressPath(address).toLower();
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ||
           path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".htm")) ||
           path.endsWith(QLatin1String(".xhtml")) || path.endsWith(QLatin1String(".shtml"));
}

bool hasRel(const QString& rel, const QString& word)
{
    // rel is a space-separated list matched word by word and case-insensitively: "Alternate
    // Stylesheet" contains stylesheet, but "stylesheets" does not.
    const QStringList words =
        rel.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return words.contains(word);
}

QString readDocument(const QString& path, bool& readable)
{
    QFile file(path);
    // The size is checked before opening, so a file larger than kLongestDocument is never opened
    // and counts as unreadable.
    readable = file.size() <= kLongestDocument && file.open(QIODevice::ReadOnly);
    if (!readable)
        return QString();
    const QByteArray bytes = file.readAll();
    // The bytes are decoded with the encoding DetectTemplateEncoding finds for the file, or as
    // UTF-8 when it finds none.
    const std::optional<TemplateEncoding> encoding = DetectTemplateEncoding(path);
    return decodeText(bytes, encoding ? encoding->encoding : TextEncoding::Utf8);
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        // Compares UTF-16 code units, so any non-ASCII character fails the test, surrogate pairs
        // included.
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// What an address names, seen from a local file.
struct Resolved {
    enum class Is { NotLocal, File, AbsoluteFile } is = Is::NotLocal;
    QString path; // for File: the absolute, clean local path
};

Resolved resolve(const QString& written, const QString& fromFolder, const QString& root)
{
    const QString address = written.trimmed();
    // Empty addresses, same-page fragments and protocol-relative "//host/…" addresses name no
    // local file.
    if (address.isEmpty() || address.startsWith(QLatin1Char('#')) ||
        address.startsWith(QLatin1String("//")))
        return {};
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][-A-Za-z0-9+.]*):"));
    const QRegularExpressionMatch scheme = schemePattern.match(address);
    if (scheme.hasMatch()) {
        // "C:\…" is a drive letter, not a scheme: a path of another machine.
        if (scheme.captured(1).size() == 1 ||
            scheme.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
            return {Resolved::Is::AbsoluteFile, QString()};
        // Any other scheme, such as http:, mailto: or data:, names no local file.
        return {};
    }
    // Only the path part is percent-decoded. Example: from folder /site/blog, "../img/a%20b.png"
    // gives /site/img/a b.png; "/img/a.png" with root /site gives /site/img/a.png.
    const QString path = QUrl::fromPercentEncoding(addressPath(address).toUtf8());
    if (path.isEmpty())
        return {};
    const QString base = path.startsWith(QLatin1Char('/')) ? root : fromFolder;
    return {Resolved::Is::File, QDir::cleanPath(base + QLatin1Char('/') + path)};
}

class Collector {
public:
    explicit Collector(FileSet& set) : m_set(set) {}

    // The pages first, in the order given, then what each refers to.
    void addPages(const QStringList& pages)
    {
        QStringList added;
        for (const QString& page : pages) {
            // A page that is missing or outside the site folder is an error and is not added; a
            // page listed twice is added once, with no problem reported.
            const QString path = absolutePath(page);
            if (!QFileInfo(path).isFile())
                problem(Problem::Severity::Error, path, QString(), kMissing);
            else if (!inside(path))
                problem(Problem::Severity::Error, path, QString(), kOutsideSite);
            else if (add(path))
                added << path;
        }
        for (const QString& path : added) {
            bool readable = false;
            const QString html = readDocument(path, readable);
            // An unreadable page stays in the set but is reported, and its references are not
            // followed.
            if (!readable)
                problem(Problem::Severity::Error, path, QString(), kUnreadable);
            else
                follow(path, HtmlReferences(html));
        }
    }

private:
    QString absolutePath(const QString& file) const
    {
        // canonicalFilePath resolves links and is empty for a file that does not exist. The
        // cleaned absolute path is used then, so a missing page is still reported under a full
        // path.
        const QFileInfo info(file);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    }

    bool inside(const QString& path) const
    {
        // The trailing '/' keeps /site2/x from counting as inside /site; the site folder itself is
        // not inside.
        return path.startsWith(m_set.localFolder + QLatin1Char('/'));
    }

    // False when the file is already in the set.
    bool add(const QString& path)
    {
        if (m_seen.contains(path))
            return false;
        m_seen.insert(path);
        m_set.files << path;
        // The path relative to the site folder is checked; a non-ASCII character gives only a
        // warning, and the file is still added.
        const QString relative = m_set.relativePath(path);
        if (!isAscii(relative))
            problem(Problem::Severity::Warning, path, QString(), kNotAscii);
        return true;
    }

    void follow(const QString& from, const QList<Reference>& references)
    {
        // Relative addresses resolve from the folder of the file that holds them, whether a page
        // or a style sheet.
        const QString folder = QFileInfo(from).path();
        for (const Reference& reference : references) {
            const Resolved resolved = resolve(reference.text, folder, m_set.localFolder);
            if (resolved.is == Resolved::Is::NotLocal)
                continue;
            if (resolved.is == Resolved::Is::AbsoluteFile) {
                problem(Problem::Severity::Error, from, reference.text, kAbsoluteFile);
                continue;
            }
            if (!inside(resolved.path)) {
                problem(Problem::Severity::Error, from, reference.text, kOutsideSite);
                continue;
            }
            if (!QFileInfo(resolved.path).isFile()) {
                problem(Problem::Severity::Error, from, reference.text, kMissing);
                continue;
            }
            // Only a style sheet added for the first time is read and followed, so style sheets
            // that import each other are not followed again.
            if (!add(resolved.path) || reference.kind != Kind::StyleSheet)
                continue;
            bool readable = false;
            const QString css = readDocument(resolved.path, readable);
            if (!readable)
                problem(Problem::Severity::Error, resolved.path, QString(), kUnreadable);
            else
                follow(resolved.path, CssReferences(css));
        }
    }

    void problem(Problem::Severity severity, const QString& file, const QString& reference,
                 const QString& message)
    {
        m_set.problems << Problem{severity, file, reference, message};
    }

    FileSet& m_set;
    QSet<QString> m_seen;
};

} // namespace

QList<Reference> HtmlReferences(const QString& html)
{
    QString text = html;
    // Comments are removed before matching, so commented-out tags yield nothing. References come
    // in document order, with a srcset's addresses after the same tag's src.
    text.remove(commentPattern());
    QList<Reference> references;
    auto it = tagPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString tag = match.captured(1).toLower();
        const QHash<QString, QString> attributes = attributesOf(match.captured(2));
        const auto addFile = [&](const QString& name) {
            if (attributes.contains(name))
                references << Reference{Kind::File, attributes.value(name)};
        };
        if (tag == QLatin1String("img") || tag == QLatin1String("source")) {
            addFile(QStringLiteral("src"));
            for (const QString& address :
                 srcsetAddresses(attributes.value(QStringLiteral("srcset"))))
                references << Reference{Kind::File, address};
        } else if (tag == QLatin1String("script")) {
            addFile(QStringLiteral("src"));
        } else if (tag == QLatin1String("link")) {
            // A stylesheet link without href gives a reference with empty text, which resolve
            // treats as not local.
            const QString rel = attributes.value(QStringLiteral("rel"));
            if (hasRel(rel, QStringLiteral("stylesheet")))
                references << Reference{Kind::StyleSheet, attributes.value(QStringLiteral("href"))};
            else if (hasRel(rel, QStringLiteral("icon")) ||
                     hasRel(rel, QStringLiteral("apple-touch-icon")))
                addFile(QStringLiteral("href"));
        } else if (tag == QLatin1String("a")) {
            // An a tag adds its href only when it does not look like a page, for example a PDF or
            // an image; a missing href is empty and so counts as a page.
            const QString href = attributes.value(QStringLiteral("href"));
            if (!isPageAddress(href))
                references << Reference{Kind::File, href};
        }
    }
    return references;
}

QList<Reference> CssReferences(const QString& css)
{
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // Groups 1 and 2 are a quoted @import; group 3 is set when url() follows @import; groups 4 to
    // 6 are the url() content, double-quoted, single-quoted or bare.
    static const QRegularExpression pattern(
        QStringLiteral("@import\\s+(?:\"([^\"]*)\"|'([^']*)')|"
                       "(@import\\s+)?url\\(\\s*(?:\"([^\"]*)\"|'([^']*)'|([^)\"'\\s]*))\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = css;
    text.remove(comments);
    QList<Reference> references;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        for (int group : {1, 2})
            if (match.hasCaptured(group))
                references << Reference{Kind::StyleSheet, match.captured(group)};
        // Example: @import url("a.css") sets groups 3 and 4 and gives the style sheet a.css;
        // background: url(b.png) gives the file b.png.
        const Kind kind = match.hasCaptured(3) ? Kind::StyleSheet : Kind::File;
        for (int group : {4, 5, 6})
            if (match.hasCaptured(group))
                references << Reference{kind, match.captured(group)};
    }
    return references;
}

bool FileSet::hasErrors() const
{
    // Warnings, such as non-ASCII names, do not count.
    return std::any_of(problems.cbegin(), problems.cend(), [](const Problem& problem) {
        return problem.severity == Problem::Severity::Error;
    });
}

QString FileSet::relativePath(const QString& file) const
{
    // Drops the site folder and its '/', so /site/img/a.png gives img/a.png; the file must be
    // inside the folder.
    return file.mid(localFolder.size() + 1);
}

FileSet CollectFiles(const QStringList& pages, const QString& localFolder)
{
    FileSet set;
    const QFileInfo root(localFolder);
    // The site folder gets the same canonical-or-clean form as the pages, so inside compares paths
    // of the same form.
    set.localFolder = root.canonicalFilePath().isEmpty() ? QDir::cleanPath(root.absoluteFilePath())
                                                         : root.canonicalFilePath();
    Collector(set).addPages(pages);
    return set;
}

} // namespace PublishFiles
