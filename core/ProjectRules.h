#pragma once

#include <QString>

// True when the path is not empty and names an ordinary file: not a folder,
// not hidden (no leading dot), links followed.
bool NamesExistingFile(const QString& path);

// The number value of a text: leading blanks skipped, then an optional sign
// and digits with at most one "."; 0 when no number starts there.
// " 1" -> 1, "2px" -> 2, "" -> 0, "abc" -> 0.
double NumberValue(const QString& text);

// Rounds to the nearest whole number, a half going to the even neighbour.
qint64 RoundHalfEven(double value);

namespace basGetDirectory {
// The folder of a file, up to and including its last "/": "" when the path
// names no existing file or holds no "/".
QString GetDirectory(const QString& path);
} // namespace basGetDirectory
