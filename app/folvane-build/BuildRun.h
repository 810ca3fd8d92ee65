#pragma once

#include "BuildOptions.h"

#include <cstdio>

// Builds every project's page, several at a time, and reports: a line per
// page on `out` (unless quiet), a line per failure on `err`, and a summary
// line on `out` (unless quiet). Returns the exit status: 0 when every page
// was built, 1 when any failed.
int RunBuild(const BuildOptions& options, std::FILE* out, std::FILE* err);
