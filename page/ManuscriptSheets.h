#pragma once

#include <QString>

// The body laid out on manuscript paper (原稿用紙) of 20 × 20 squares, as a
// Japanese writer fills it by hand:
// - each paragraph starts on a new line with one empty square (none more when
//   the writer typed a full-width space there);
// - a line break inside a paragraph continues on a new line without one;
// - an empty paragraph between others leaves an empty line;
// - half-width letters, digits and signs go two to a square;
// - 句読点 and closing brackets never start a line: at the head of a line
//   they hang on the end of the previous one (ぶら下げ).
namespace ArticleCounts {

inline constexpr qint64 kSquaresPerLine = 20;
inline constexpr qint64 kLinesPerSheet = 20;

// The lines the HTML fragment fills; 0 when it holds no visible text.
qint64 ManuscriptLines(const QString& html);

// The sheets the HTML fragment fills; 0 when it holds no visible text.
qint64 ManuscriptSheets(const QString& html);

} // namespace ArticleCounts
