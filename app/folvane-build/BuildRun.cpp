#include "BuildRun.h"

#include "PageBuild.h"

#include "page/TemplateCache.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

// The pages of a run, built by several threads at once. Each thread takes the
// next project nobody has taken yet, so the work spreads by itself however
// long each page takes, and no thread waits for another before it is out of
// projects.
class PageBuilds {
public:
    explicit PageBuilds(const BuildOptions& options)
        : m_options(options), m_count(options.projects.size()),
          m_builds(std::make_unique<Build[]>(size_t(m_count)))
    {
    }

    qsizetype count() const { return m_count; }

    // Builds the next project not yet taken; false when none is left.
    bool buildNext()
    {
        const qsizetype index = m_next.fetch_add(1, std::memory_order_relaxed);
        if (index >= m_count)
            return false;
        Build& build = m_builds[index];
        build.result = BuildProjectPage(m_options.projects[index], m_options, m_templates);
        build.done.store(true, std::memory_order_release);
        build.done.notify_one();
        return true;
    }

    void buildAll()
    {
        while (buildNext()) {
        }
    }

    bool isDone(qsizetype index) const
    {
        return m_builds[index].done.load(std::memory_order_acquire);
    }

    const PageBuildResult& waitFor(qsizetype index) const
    {
        const Build& build = m_builds[index];
        build.done.wait(false, std::memory_order_acquire);
        return build.result;
    }

private:
    struct Build {
        PageBuildResult result;
        std::atomic<bool> done = false;
    };

    const BuildOptions& m_options;
    const qsizetype m_count;
    // A template shared by many projects is read once.
    TemplateCache m_templates;
    std::unique_ptr<Build[]> m_builds;
    std::atomic<qsizetype> m_next = 0;
};

} // namespace

int RunBuild(const BuildOptions& options, std::FILE* out, std::FILE* err)
{
    PageBuilds builds(options);
    int built = 0;
    int failed = 0;
    qsizetype reported = 0;
    // Reported in the order the projects were given, each as soon as it and
    // the ones before it are done.
    const auto reportNext = [&] {
        const PageBuildResult& result = builds.waitFor(reported++);
        if (result.built) {
            ++built;
            if (!options.quiet)
                printLine(out, QStringLiteral("作成: %1 （%2）").arg(result.page, result.project));
            if (!result.warning.isEmpty())
                printLine(
                    err,
                    QStringLiteral("folvane-build: %1: %2").arg(result.project, result.warning));
        } else {
            ++failed;
            printLine(err,
                      QStringLiteral("folvane-build: %1: %2").arg(result.project, result.reason));
        }
    };
    const auto reportDone = [&] {
        while (reported < builds.count() && builds.isDone(reported))
            reportNext();
    };

    // This thread builds pages too, between reports: "--jobs 1" starts no
    // other thread at all.
    const int jobs = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    const int helpers = int(std::min<qsizetype>(jobs, builds.count())) - 1;
    QThreadPool pool;
    if (helpers > 0) {
        pool.setMaxThreadCount(helpers);
        for (int i = 0; i < helpers; ++i)
            pool.start([&builds] { builds.buildAll(); });
    }
    do
        reportDone();
    while (builds.buildNext());
    while (reported < builds.count())
        reportNext();
    pool.waitForDone();

    if (!options.quiet)
        printLine(out, QStringLiteral("作成 %1 件、失敗 %2 件").arg(built).arg(failed));
    return failed == 0 ? 0 : 1;
}
