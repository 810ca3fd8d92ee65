#include "BuildRun.h"

#include "PageBuild.h"

#include "page/TemplateCache.h"

#include <QFuture>
#include <QList>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

int RunBuild(const BuildOptions& options, std::FILE* out, std::FILE* err)
{
    // A template shared by many projects is read once.
    TemplateCache templates;
    QThreadPool pool;
    pool.setMaxThreadCount(options.jobs > 0 ? options.jobs : QThread::idealThreadCount());

    QList<QFuture<PageBuildResult>> builds;
    builds.reserve(options.projects.size());
    for (const QString& project : options.projects)
        builds << QtConcurrent::run(&pool, [&options, &templates, project] {
            return BuildProjectPage(project, options, templates);
        });

    // Reported in the order the projects were given, each as soon as it and
    // the ones before it are done.
    int built = 0;
    int failed = 0;
    for (QFuture<PageBuildResult>& build : builds) {
        const PageBuildResult result = build.result();
        if (result.built) {
            ++built;
            if (!options.quiet)
                printLine(out, QStringLiteral("作成: %1 （%2）").arg(result.page, result.project));
        } else {
            ++failed;
            printLine(err,
                      QStringLiteral("folvane-build: %1: %2").arg(result.project, result.reason));
        }
    }
    if (!options.quiet)
        printLine(out, QStringLiteral("作成 %1 件、失敗 %2 件").arg(built).arg(failed));
    return failed == 0 ? 0 : 1;
}
