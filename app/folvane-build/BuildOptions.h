#pragma once

#include "page/PageRecord.h"

#include <QString>
#include <QStringList>

// The command line of folvane-build:
//   folvane-build [--template FILE] [--out FILE] [--jobs N] [--quiet] PROJECT.fvp...
//   folvane-build --check [--strict] [--template FILE] [--quiet] PROJECT.fvp...
//   folvane-build --publish [--dry-run] [--site NAME] [--accept-new-host]
//                 [--password-stdin] PROJECT.fvp|PAGE...
//   folvane-build --index LIST_TEMPLATE --out LIST.html [--feed FEED.xml --site-url URL]
//                 [--limit N] [--quiet] [PROJECT.fvp|FOLDER]...
//   folvane-build --check [--strict] --index LIST_TEMPLATE
struct BuildOptions {
    QString templatePath; // replaces each project's template when not empty
    QString outPath;      // replaces the project's page path (one project only)
    int jobs = 0;         // pages built at the same time; 0 means one per core
    bool quiet = false;   // no line per page and no summary; failures still show
    bool check = false;   // check the templates instead of building pages
    bool strict = false;  // with check: warnings fail the check too
    bool publish = false; // send the pages and their files to their sites
    bool dryRun = false;  // with publish: show the plan, change nothing
    QString site;         // with publish: the site to use instead of the one holding each page
    bool acceptNewHost = false; // with publish: trust a server seen for the first time
    bool passwordStdin = false; // with publish: read the password from standard input
    QString indexTemplate;      // makes the article list from this list template instead of pages
    QString feedPath;           // with indexTemplate: the Atom feed to write too
    QString siteUrl;            // with feedPath: the public address of the list page's folder
    int limit = 0;              // with indexTemplate: the newest N articles only; 0 for all
    QString recordFolder = PageRecord::DefaultFolder();
    QStringList projects; // project files (or pages to publish, or folders for the list)
};

struct ParsedCommandLine {
    enum class Action { Build, Help, Version, UsageError };
    Action action = Action::Build;
    BuildOptions options;
    QString error; // for UsageError: what is wrong, in one line
};

// Parses the arguments after the program's name.
ParsedCommandLine ParseBuildCommandLine(const QStringList& arguments);

QString BuildHelpText();
QString BuildVersionText();
