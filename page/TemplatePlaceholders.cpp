/*
 * Finds, on one decoded template line, the title tag and the first occurrence of each section's
 * bracketed placeholder, using 1-based positions where 0 means absent. recogniseLine fills a table
 * indexed by row, sorts it into descending position order and checks neighbours in writing order
 * for an overlap. repeatsOutsideItems and copiedAsItIs use that sorted table to tell later copies
 * apart from recognised items. mayHoldItem answers from the raw bytes whether a line can hold any
 * item at all.
 */
#include "TemplatePlaceholders.h"

#include "TemplateText.h"

#include <cstring>

namespace TemplatePlaceholders {

bool mayHoldItem(QByteArrayView bytes, TextEncoding encoding)
{
    // A "<" is never the second byte of a character in any of the encodings,
    // and neither are the ASCII letters that follow it in a title tag, so the
    // tag's bytes are the tag wherever they occur.
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    // Each check needs seven bytes from p: the "<" plus the six of "TITLE>". memchr's length stops
    // the search where fewer remain, so memcmp never reads past the end.
    for (const char* p = data; size - (p - data) >= 7;) {
        p = static_cast<const char*>(std::memchr(p, '<', std::size_t(size - 6 - (p - data))));
        if (!p)
            break;
        if (std::memcmp(p + 1, "TITLE>", 6) == 0 || std::memcmp(p + 1, "title>", 6) == 0)
            return true;
        ++p;
    }
    // Without a title tag, the line can still hold a placeholder only if it has a "[", which is
    // looked for in the encoding's terms.
    return TemplateFindAscii(encoding, bytes, '[') >= 0;
}

PlaceholderRecogniser::PlaceholderRecogniser(const ProjectDocument& names)
{
    // Row kTitleRow is the title tag. Every later row gets "[" + its section's current name + "]",
    // so a section named 概要 gives "[概要]".
    for (int row = kTitleRow + 1; row < kTableRows; ++row) {
        m_placeholders[row] =
            QLatin1Char('[') + names.sectionName(sectionOfRow(row)) + QLatin1Char(']');
        m_matchers[row].setPattern(m_placeholders[row]);
    }
}

// Positions are 1-based going in and coming out: indexIn's -1 for no match becomes 0, and a match
// at index 4 returns 5.
qsizetype PlaceholderRecogniser::find(int row, const QString& line, qsizetype from) const
{
    return m_matchers[row].indexIn(line, from - 1) + 1;
}

int PlaceholderRecogniser::recognise(const QString& line, PlaceholderTable& table) const
{
    static const QStringMatcher titleTagUpper(kTitleTagUpper);
    static const QStringMatcher titleTagLower(kTitleTagLower);
    int count = 0;
    // The upper-case tag wins; the lower-case one counts only when the line has no upper-case tag.
    qsizetype position = titleTagUpper.indexIn(line) + 1;
    if (position >= 1) {
        table[kTitleRow] = {position, kTitleTagUpper, kTitleRow};
        ++count;
    } else if ((position = titleTagLower.indexIn(line) + 1) >= 1) {
        table[kTitleRow] = {position, kTitleTagLower, kTitleRow};
        ++count;
    }
    // Every placeholder starts with "[": a line without one needs no search.
    if (!line.contains(QLatin1Char('[')))
        return count;
    // Only each placeholder's first occurrence is recorded, and the return value counts the rows
    // found.
    for (int row = kTitleRow + 1; row < kTableRows; ++row) {
        position = find(row, line);
        if (position >= 1) {
            table[row] = {position, m_placeholders[row], row};
            ++count;
        }
    }
    return count;
}

LineItems PlaceholderRecogniser::recogniseLine(const QString& line) const
{
    LineItems items;
    items.count = recognise(line, items.table);
    if (items.count > 0) {
        items.sorted = sortedByPosition(items.table);
        items.overlap = findOverlap(items.sorted, items.count);
    }
    return items;
}

bool PlaceholderRecogniser::repeatsOutsideItems(const QString& line, const LineItems& items,
                                                int row) const
{
    const PlaceholderRow& item = items.table[row];
    if (item.position < 1)
        return false;
    // The search starts just after the recorded occurrence, so text overlapping it is not seen.
    // Each later hit counts only if it touches no recognised item.
    for (qsizetype at = find(row, line, item.position + item.text.size()); at >= 1;
         at = find(row, line, at + 1)) {
        if (items.copiedAsItIs(at - 1, item.text.size()))
            return true;
    }
    return false;
}

bool LineItems::copiedAsItIs(qsizetype from, qsizetype size) const
{
    for (int i = 0; i < count; ++i) {
        const qsizetype start = sorted[i].position - 1;
        const qsizetype end = start + sorted[i].text.size();
        // Ranges are half-open: an item at position 5 of length 6 covers indices 4 to 9, so from 8
        // with size 3 overlaps it and is not copied as it is.
        if (from < end && start < from + size)
            return false;
    }
    return true;
}

PlaceholderTable sortedByPosition(PlaceholderTable table)
{
    PlaceholderTable sorted;
    // Selection sort: each pass takes the row with the largest position (the lowest row on ties)
    // and zeroes it. The found items come first, rightmost first, and rows at 0 fill the rest.
    for (PlaceholderRow& next : sorted) {
        qsizetype candidatePosition = -1;
        int candidate = 0;
        for (int row = 0; row < kTableRows; ++row) {
            if (table[row].position > candidatePosition) {
                candidatePosition = table[row].position;
                candidate = row;
            }
        }
        next = table[candidate];
        table[candidate].position = 0;
    }
    return sorted;
}

std::optional<PlaceholderOverlap> findOverlap(const PlaceholderTable& sorted, int count)
{
    // Writing order walks the descending table backwards.
    for (int i = count - 1; i >= 1; --i) {
        const PlaceholderRow& current = sorted[i];
        const PlaceholderRow& following = sorted[i - 1];
        // Overlap means the next item starts before the current one ends: an item at 3 of length 7
        // ends before 10, so one at 8 overlaps it. The first such pair in writing order is
        // returned.
        if (following.position < current.position + current.text.size())
            return PlaceholderOverlap{current, following};
    }
    return std::nullopt;
}

namespace {

QString itemName(const PlaceholderRow& item)
{
    if (item.row == kTitleRow)
        return QStringLiteral("タイトル要素 ") + item.text;
    return QStringLiteral("セクション「%1」のプレースホルダー %2")
        .arg(defaultSectionName(sectionOfRow(item.row)), item.text);
}

} // namespace

QString describeOverlap(const PlaceholderOverlap& overlap)
{
    const PlaceholderRow& first = overlap.first;
    const PlaceholderRow& second = overlap.second;
    // Equal position and equal text can only come from two rows that built the same placeholder,
    // that is, two sections sharing a name. The names shown are the default ones, lower row first.
    if (first.position == second.position && first.text == second.text) {
        return QStringLiteral("セクション「%1」と「%2」が同じ名前なので、プレースホルダー %3 "
                              "が重なっています。")
            .arg(defaultSectionName(sectionOfRow(std::min(first.row, second.row))),
                 defaultSectionName(sectionOfRow(std::max(first.row, second.row))), first.text);
    }
    if (first.position == second.position) {
        return QStringLiteral("%1 と %2 が同じ位置から始まり、重なっています。")
            .arg(itemName(first), itemName(second));
    }
    return QStringLiteral("%1 の中から %2 が始まり、重なっています。")
        .arg(itemName(first), itemName(second));
}

} // namespace TemplatePlaceholders
