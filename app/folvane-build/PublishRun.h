#pragma once

#include "BuildOptions.h"

#include "core/PublishingSetup.h"
#include "core/SiteSettings.h"

#include <cstdio>
#include <functional>
#include <memory>

// What --publish works with: the publishing setup and the terminal.
struct PublishServices {
    PublishingSetup setup;
    std::FILE* in = stdin;
    bool inIsTerminal = false;  // questions are asked only on a terminal
    bool outIsTerminal = false; // progress by bytes only on a terminal

    // The real services of the program, on the process's standard streams.
    static PublishServices Desktop();
};

// Publishes the pages (project files stand for their HTML output page) to
// the site holding each, or to options.site: prints the preflight and the
// plan on `out`, uploads unless options.dryRun, and reports failures on
// `err`. Returns 0 when every planned file was sent, 1 otherwise.
int RunPublish(const BuildOptions& options, std::FILE* out, std::FILE* err,
               const PublishServices& services);
