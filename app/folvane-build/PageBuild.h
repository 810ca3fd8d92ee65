#pragma once

#include "BuildOptions.h"

#include "core/MemoryArticleFields.h"
#include "core/basVariables.h"
#include "page/TemplateCache.h"

#include <QString>

// The outcome of building one project's page.
struct PageBuildResult {
    QString project; // as given on the command line
    QString page;    // the page written, or the one that was to be written
    bool built = false;
    QString reason;  // why the page was not built, in one line
    QString warning; // a built page that could not be recorded, in one line
};

// Reads the project as the main window opens it and merges its article into
// the template, exactly as "HTMLページ作成" does: the same page, byte for
// byte. The template comes from `templates`, read there once for every page
// that uses it; several may run at the same time.
PageBuildResult BuildProjectPage(const QString& project, const BuildOptions& options,
                                 TemplateCache& templates);

// Reads the project as the main window opens it: its document into `vars`,
// its article into `fields`. False, with the reason in one line, when it
// cannot be read.
bool OpenProjectForBuild(const QString& project, basVariables& vars, MemoryArticleFields& fields,
                         QString& reason);
