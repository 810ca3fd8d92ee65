#pragma once

#include "core/ArticleView.h"
#include "core/StatusLine.h"
#include "core/basVariables.h"
#include "platform/TextEncoding.h"

// The article as a two-column CSV file: a label and its value on each row.
namespace basExportAsCSV {

// A field as it goes into a row: in double quotes with inner quotes doubled
// when it holds a comma, a double quote, CR or LF; unchanged otherwise.
QString CsvField(const QString& value);

// A part's plain text for its row: every CR LF pair becomes one space; a lone
// CR or LF stays.
QString CsvPartText(const QString& plainText);

// The nine rows, without line ends.
QStringList CsvExportRows(const basVariables& vars, const ArticleView& fields);

// Writes to vars.strExportPath; expects the three part texts to be set. In
// code page 932 nothing is written when the text does not fit it whole; in
// UTF-8 the file begins with a byte-order mark, by which spreadsheet programs
// know it. 0 on success, -1 on failure (a previous file is left untouched).
int ExportAsCSV(const basVariables& vars, const ArticleView& fields, StatusLine& status,
                TextEncoding encoding = TextEncoding::Cp932);

} // namespace basExportAsCSV
