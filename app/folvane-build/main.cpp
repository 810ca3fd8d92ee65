// folvane-build: rebuilds article pages from project files without the
// window, for example after the site's template changed.
#include "BuildOptions.h"
#include "BuildRun.h"
#include "CheckRun.h"
#include "IndexRun.h"
#include "PublishRun.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("folvane-build"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOLVANE_VERSION));

    // The first argument is the program's name and is dropped.
    const ParsedCommandLine parsed = ParseBuildCommandLine(app.arguments().mid(1));
    // Help and version print to standard output and return 0. A usage error goes to standard error
    // with a pointer to --help and returns 2.
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
        std::fputs(BuildHelpText().toUtf8().constData(), stdout);
        return 0;
    case ParsedCommandLine::Action::Version:
        std::fputs(BuildVersionText().toUtf8().constData(), stdout);
        return 0;
    case ParsedCommandLine::Action::UsageError:
        std::fputs(("folvane-build: " + parsed.error +
                    QStringLiteral("\n詳しくは folvane-build --help を参照してください。\n"))
                       .toUtf8()
                       .constData(),
                   stderr);
        return 2;
    case ParsedCommandLine::Action::Build:
        break;
    }
    // The order decides between options: --publish wins over an index template, an index template
    // over --check, and --check over a plain build. --check with an index template checks the
    // index instead of building it.
    if (parsed.options.publish)
        return RunPublish(parsed.options, stdout, stderr, PublishServices::Desktop());
    if (!parsed.options.indexTemplate.isEmpty()) {
        if (parsed.options.check)
            return RunIndexCheck(parsed.options, stdout);
        return RunIndex(parsed.options, stdout, stderr);
    }
    if (parsed.options.check)
        return RunCheck(parsed.options, stdout, stderr);
    return RunBuild(parsed.options, stdout, stderr);
}
