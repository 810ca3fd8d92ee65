#pragma once

#include "ArticleFields.h"
#include "basVariables.h"

class MessageBoxes;

// The project file (".fvp"): code page 932 text, CR LF after every line,
// first line "@FVFolvane". The three routines of the format work on
// vars.strProjectFile.
namespace basIOPoject {

// 0 readable, 1 not a project file, 2 written by a newer version, 3 cannot be
// read at all. Shows its own warnings for 1 and 2.
int CheckProjectFile(const basVariables& vars, MessageBoxes& messages);

// Writes the project document, and the article when intSaveDocument is 1.
// 0 on success, -1 on failure; a failed write leaves the previous file intact.
int WriteProjectFile(basVariables& vars, ArticleFields& fields);

// Writes the whole project to path, the article and the page path included
// whatever the save options say, replacing the file atomically. Shows no
// status and leaves blnModified alone. The file is readable by its owner only.
// 0 on success, -1 on failure.
int WriteProjectCopy(const basVariables& vars, const ArticleView& fields, const QString& path);

// Reads the file into the project document and, when it holds the article,
// into the fields. 0 on success, -1 on failure.
int ReadProjectFile(basVariables& vars, ArticleFields& fields, MessageBoxes& messages);

} // namespace basIOPoject
