#pragma once

#include "core/ArticleView.h"
#include "core/StatusLine.h"
#include "core/basVariables.h"
#include "platform/TextEncoding.h"

// The article as a plain-text file: the project name, a separator line, then
// each section's name followed by ":", its value and an empty line.
namespace basExportAsText {

// The file's lines, without line ends.
QStringList TextExportLines(const basVariables& vars, const ArticleView& fields);

// Writes to vars.strExportPath; expects the three part texts to be set. In
// code page 932 nothing is written when the text does not fit it whole.
// 0 on success, -1 on failure (a previous file is left untouched).
int ExportAsText(const basVariables& vars, const ArticleView& fields, StatusLine& status,
                 TextEncoding encoding = TextEncoding::Cp932);

} // namespace basExportAsText
