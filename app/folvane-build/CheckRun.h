#pragma once

#include "BuildOptions.h"

#include <cstdio>

// Checks the template of every project (or the one given with --template)
// against the project's section names, writing no page. A line
// "FILE: note: …" tells the encoding the template is read in and which rule
// decided it (not when quiet); each problem is one line "FILE:LINE: error: …"
// or "FILE:LINE: warning: …" (without LINE for the template as a whole) on
// `out`; a template shared by projects with the same section names is
// reported once. A project that cannot be read is one line on `err`. A
// summary line follows on `out` unless quiet. Returns 0 when no project has
// a problem, 1 otherwise.
int RunCheck(const BuildOptions& options, std::FILE* out, std::FILE* err);
