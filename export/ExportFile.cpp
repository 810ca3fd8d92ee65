/*
 * Checks and writes the lines of a text or CSV export. FindUnwritableCharacters walks each line by
 * grapheme cluster and reports, once per distinct cluster, what code page 932 cannot hold and the
 * file line it first stands on. WriteExportFile refuses a code page 932 export that would need any
 * such character. It then writes every line and replaces the target only if every step succeeded.
 */
#include "ExportFile.h"

#include "core/CommandTexts.h"
#include "platform/TextFile.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The line breaks in a text: CR LF, a lone CR or a lone LF.
int lineBreaks(QStringView text)
{
    int breaks = 0;
    // Example: "a", CR LF, "b", CR, "c" counts 2: the LF of the pair and the lone CR before "c". A
    // CR followed by LF is left for the LF to count.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++breaks;
    }
    return breaks;
}

bool isLineBreak(QStringView cluster)
{
    // CR LF is one cluster.
    return cluster == u"\r\n" || cluster == u"\r" || cluster == u"\n";
}

// The code points of a cluster that code page 932 cannot hold; `known`
// remembers the answer for each code point met before.
QList<char32_t> unwritableCodePoints(QStringView cluster, QHash<char32_t, bool>& known)
{
    QList<char32_t> found;
    for (const char32_t codePoint : cluster.toUcs4()) {
        // Code points below 0x80 are taken as writable without asking fitsCp932.
        if (codePoint < 0x80)
            continue;
        auto it = known.constFind(codePoint);
        if (it == known.constEnd())
            it = known.insert(codePoint, fitsCp932(QString::fromUcs4(&codePoint, 1)));
        if (!*it)
            found.append(codePoint);
    }
    return found;
}

} // namespace

QList<UnwritableCharacter> FindUnwritableCharacters(const QStringList& lines, qsizetype limit)
{
    QList<UnwritableCharacter> found;
    QSet<QString> seen;
    QHash<char32_t, bool> known;
    int lineNumber = 1;
    for (const QString& line : lines) {
        if (found.size() >= limit)
            break;
        if (fitsCp932(line)) {
            lineNumber += 1 + lineBreaks(line);
            continue;
        }
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line);
        qsizetype start = 0;
        while (found.size() < limit && start < line.size()) {
            const qsizetype end = clusters.toNextBoundary();
            const QStringView cluster = QStringView(line).sliced(start, end - start);
            start = end;
            if (isLineBreak(cluster)) {
                ++lineNumber;
                continue;
            }
            // A cluster already reported is skipped, so each entry keeps the first line it appears
            // on.
            if (seen.contains(cluster.toString()))
                continue;
            const QList<char32_t> codePoints = unwritableCodePoints(cluster, known);
            if (codePoints.isEmpty())
                continue;
            seen.insert(cluster.toString());
            found.append({cluster.toString(), codePoints, lineNumber});
        }
        // Counts the line end the writer adds after each line.
        ++lineNumber;
    }
    return found;
}

int WriteExportFile(const QString& path, const QStringList& lines, StatusLine& status,
                    TextEncoding encoding, bool byteOrderMark)
{
    status.setStatusText(QStringLiteral("書き出し中..."));
    // Nothing is ever written as "?".
    const bool writable =
        encoding != TextEncoding::Cp932 || std::all_of(lines.cbegin(), lines.cend(), fitsCp932);
    TextLineWriter writer(encoding);
    // Without a fitting text the file is never opened, and the short-circuits stop later writes
    // and commit from running once any step fails.
    bool ok = writable && writer.open(path);
    if (ok && byteOrderMark)
        ok = writer.writeByteOrderMark();
    for (const QString& line : lines) {
        if (!ok)
            break;
        ok = writer.writeLine(line);
    }
    ok = ok && writer.commit();
    status.setStatusText(ok ? QStringLiteral("書き出し完了") : CommandTexts::kStatusWriteError);
    return ok ? 0 : -1;
}
