#include "ManuscriptSheets.h"

#include "ArticleCounts.h"

#include <QList>
#include <QSet>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace ArticleCounts {

namespace {

struct Line {
    QString text;
    // The first line of a paragraph starts with an empty square.
    bool opensParagraph = true;
};

// Elements that begin and end a block of their own; any other tag stands
// inside a line.
bool isBlock(QStringView name)
{
    static const QSet<QString> blocks = {
        QStringLiteral("p"),       QStringLiteral("div"),        QStringLiteral("li"),
        QStringLiteral("ul"),      QStringLiteral("ol"),         QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("dd"),         QStringLiteral("h1"),
        QStringLiteral("h2"),      QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"),      QStringLiteral("h6"),         QStringLiteral("blockquote"),
        QStringLiteral("pre"),     QStringLiteral("table"),      QStringLiteral("tr"),
        QStringLiteral("td"),      QStringLiteral("th"),         QStringLiteral("hr"),
        QStringLiteral("address"), QStringLiteral("center"),     QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("header"),     QStringLiteral("footer"),
        QStringLiteral("figure"),  QStringLiteral("figcaption"),
    };
    return blocks.contains(name.toString());
}

// The element name of a tag's inside ("/P" → "p", "br /" → "br").
QString tagName(QStringView inside)
{
    if (inside.startsWith(u'/'))
        inside = inside.mid(1);
    qsizetype end = 0;
    while (end < inside.size() && inside[end].isLetterOrNumber())
        ++end;
    return inside.left(end).toString().toLower();
}

bool isSeparatorSpace(QChar c)
{
    // The no-break space the editor writes into an empty paragraph counts as
    // a space of the source, not as a typed full-width one.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == QChar(0xA0);
}

// The paragraphs and lines of the fragment, white space collapsed as a
// browser shows it, without the empty lines before the first text and after
// the last.
QList<Line> linesOf(const QString& html)
{
    QList<Line> lines;
    Line current;
    bool hasText = false;
    bool afterBreak = false;
    const auto finish = [&](bool nextOpensParagraph) {
        lines << current;
        current = Line{QString(), nextOpensParagraph};
        hasText = false;
    };
    WalkVisibleHTML(
        html,
        [&](QStringView piece) {
            current.text += piece;
            for (const QChar c : piece)
                hasText = hasText || !(c.isSpace() && c != QChar(0xA0) && c != QChar(0x3000));
            afterBreak = false;
        },
        [&](QStringView inside) {
            const QString name = tagName(inside);
            if (name == QLatin1String("br")) {
                finish(false);
                afterBreak = true;
            } else if (isBlock(name)) {
                if (hasText)
                    finish(true);
                else if (!afterBreak)
                    current = Line{};
                current.opensParagraph = true;
            }
        });
    if (hasText)
        lines << current;

    for (Line& line : lines) {
        QString collapsed;
        bool space = false;
        for (const QChar c : std::as_const(line.text)) {
            if (isSeparatorSpace(c)) {
                space = true;
                continue;
            }
            if (space && !collapsed.isEmpty())
                collapsed += u' ';
            space = false;
            collapsed += c;
        }
        line.text = collapsed;
    }
    while (!lines.isEmpty() && lines.first().text.isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().text.isEmpty())
        lines.removeLast();
    return lines;
}

bool isHalfWidth(QStringView cluster)
{
    if (cluster.size() != 1)
        return false;
    const char16_t c = cluster[0].unicode();
    return (c >= 0x20 && c < 0x7F) || (c >= 0xFF61 && c <= 0xFF9F);
}

// 句読点 and closing brackets: they never start a line.
bool hangs(QStringView cluster)
{
    static const QString signs = QStringLiteral("、。，．」』）］｝〕〉》】〙〗〟’”｣");
    return cluster.size() == 1 && signs.contains(cluster[0]);
}

// The lines one line of text fills on the sheet.
qint64 sheetLinesOf(const Line& line, icu::BreakIterator& clusters)
{
    const QString& text = line.text;
    qint64 squares = line.opensParagraph && !text.startsWith(QChar(0x3000)) ? 1 : 0;
    qint64 lines = 1;
    const auto place = [&](bool hanging) {
        if (squares < kSquaresPerLine) {
            ++squares;
        } else if (!hanging) {
            ++lines;
            squares = 1;
        }
    };

    const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.utf16()),
                                     int32_t(text.size()));
    clusters.setText(unicode);
    bool halfSquareOpen = false;
    int32_t start = clusters.first();
    for (int32_t end = clusters.next(); end != icu::BreakIterator::DONE;
         start = end, end = clusters.next()) {
        const QStringView cluster = QStringView(text).mid(start, end - start);
        if (isHalfWidth(cluster)) {
            // The second of two half-width characters shares the square.
            if (!halfSquareOpen)
                place(false);
            halfSquareOpen = !halfSquareOpen;
            continue;
        }
        halfSquareOpen = false;
        place(hangs(cluster));
    }
    return lines;
}

} // namespace

qint64 ManuscriptLines(const QString& html)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return 0;
    qint64 total = 0;
    for (const Line& line : linesOf(html))
        total += sheetLinesOf(line, *clusters);
    return total;
}

qint64 ManuscriptSheets(const QString& html)
{
    return (ManuscriptLines(html) + kLinesPerSheet - 1) / kLinesPerSheet;
}

} // namespace ArticleCounts
