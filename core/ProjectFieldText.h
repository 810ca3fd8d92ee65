#pragma once

#include <QString>

// The plain fields of the project file (names, paths, the title, the
// description …) hold any text, but the file is code page 932. A character
// the code page cannot hold is kept as a numeric character reference
// ("&#128512;"), and reading turns back only references to such characters,
// so a typed "&#65;" stays as it was typed. A typed "&" that reading would
// otherwise take for the start of such a reference is written "&#38;", which
// reading turns back into "&" only where a "#" follows it.

// The value as it is written into the file, before encoding.
QString FieldToFileText(const QString& value);

// The value of a line as it was read from the file, after decoding.
QString FieldFromFileText(const QString& line);
