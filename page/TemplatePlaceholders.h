#pragma once

#include "core/basVariables.h"

#include "platform/TextEncoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringMatcher>

#include <array>
#include <optional>

// How a template line's title tag and section placeholders are recognised.
// The page merge (and through it the live preview) and the template check all
// go through here, so the check finds exactly the items, the failing lines and
// the text left as it is that the merge does.
namespace TemplatePlaceholders {

inline const QString kTitleTagUpper = QStringLiteral("<TITLE>");
inline const QString kTitleTagLower = QStringLiteral("<title>");

// Row 0 of a table is the title tag, rows 1 to 11 the sections in
// SectionIndex order.
inline constexpr int kTableRows = 12;
inline constexpr int kTitleRow = 0;

// A recognised item: its 1-based position in the line (0 when not found),
// the text recognised there and the table row it belongs to.
struct PlaceholderRow {
    qsizetype position = 0;
    QString text;
    int row = 0;
};
using PlaceholderTable = std::array<PlaceholderRow, kTableRows>;

inline SectionIndex sectionOfRow(int row)
{
    return SectionIndex(row);
}

struct LineItems;

// True when a template line's bytes, in the template's encoding, may hold a
// recognised item: a "<TITLE>" or "<title>", or a "[" that is a character of
// its own (in code page 932 a byte 0x5B after a lead byte is the second half
// of a character, not a bracket). A line without either is copied to the page
// as it is, without decoding it.
bool mayHoldItem(QByteArrayView bytes, TextEncoding encoding);

// The placeholders of one set of section names, "[" + name + "]".
class PlaceholderRecogniser {
public:
    explicit PlaceholderRecogniser(const ProjectDocument& names);

    // The placeholder of row 1 to 11.
    const QString& placeholder(int row) const { return m_placeholders.at(std::size_t(row)); }
    // 1-based position of the row's placeholder at or after the 1-based
    // position `from`, 0 when there is none.
    qsizetype find(int row, const QString& line, qsizetype from = 1) const;

    // Fills the table for one line and returns how many rows were recognised.
    // Each search is exact and finds the first occurrence only; "<TITLE>"
    // wins over "<title>".
    int recognise(const QString& line, PlaceholderTable& table) const;

    // The line's items as the merge writes them (see LineItems).
    LineItems recogniseLine(const QString& line) const;

    // True when the row's placeholder occurs again on the line outside every
    // recognised item, so that the merge leaves it in the page as it is. An
    // occurrence inside another item's text (a section name that holds
    // another section's placeholder) is replaced with that item.
    bool repeatsOutsideItems(const QString& line, const LineItems& items, int row) const;

private:
    std::array<QString, kTableRows> m_placeholders;
    std::array<QStringMatcher, kTableRows> m_matchers;
};

// The second table, filled by selection: twelve passes, each taking the row
// with the greatest position (the lowest row number among equal positions)
// and setting that row's position to 0. The recognised rows end up in
// descending position order, followed by the rows of position 0; the merge
// writes them from the last recognised row back to row 0.
PlaceholderTable sortedByPosition(PlaceholderTable table);

// Two recognised items of a line where the second, in writing order, starts
// before the first has ended: the merge cannot write that line.
struct PlaceholderOverlap {
    PlaceholderRow first;
    PlaceholderRow second;
};

// The first overlap in writing order among the `count` recognised rows of a
// sorted table, or nullopt when the line can be written.
std::optional<PlaceholderOverlap> findOverlap(const PlaceholderTable& sorted, int count);

// One line's recognised items: by row, in the merge's order, and the first
// overlap that makes the merge fail on the line.
struct LineItems {
    PlaceholderTable table;
    PlaceholderTable sorted; // see sortedByPosition
    int count = 0;
    std::optional<PlaceholderOverlap> overlap;

    // True when the 0-based range [from, from + size) of the line lies
    // inside no recognised item, so the merge copies it as it is.
    bool copiedAsItIs(qsizetype from, qsizetype size) const;
};

// The overlap in plain words, for the user: which items overlap and why.
QString describeOverlap(const PlaceholderOverlap& overlap);

} // namespace TemplatePlaceholders
