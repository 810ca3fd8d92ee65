#pragma once

#include "core/basVariables.h"

#include <QString>
#include <QStringMatcher>

#include <array>
#include <optional>

// How a template line's title tag and section placeholders are recognised.
// The page merge and the template check both go through here, so the check
// finds exactly the items, and the failing lines, that the merge does.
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

// The overlap in plain words, for the user: which items overlap and why.
QString describeOverlap(const PlaceholderOverlap& overlap);

} // namespace TemplatePlaceholders
