#pragma once

#include "BuildOptions.h"

#include <cstdio>

// Makes the article list page (and the feed) of --index: each problem as
// one line "FILE:LINE: error: …" or "FILE: warning: …" on `err`, and a line
// naming what was written on `out` unless quiet. Returns 0 when the list was
// written, 1 when it was not.
int RunIndex(const BuildOptions& options, std::FILE* out, std::FILE* err);

// Checks the list template of --check --index, as RunCheck checks page
// templates. Returns 0 when it has no error (no warning either with
// --strict), 1 otherwise.
int RunIndexCheck(const BuildOptions& options, std::FILE* out);
