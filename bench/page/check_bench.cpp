// Checks one large template, for run-check-bench.sh. The template comes from
// FOLVANE_BENCH_TEMPLATE (made by page_bench_workload). Reports the check's
// time, the template's throughput, the problems found and the process's
// peak resident memory.
#include "PeakResident.h"

#include "page/TemplateCheck.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

void BM_CheckTemplate(benchmark::State& state)
{
    const QString templatePath = qEnvironmentVariable("FOLVANE_BENCH_TEMPLATE");
    if (!QFileInfo(templatePath).isFile()) {
        state.SkipWithError("FOLVANE_BENCH_TEMPLATE does not name a template file");
        return;
    }
    ProjectDocument names;
    names.setDefaultSectionNames();

    TemplateCheck::TemplateReport report;
    for (auto _ : state) {
        report = TemplateCheck::CheckTemplate(templatePath, names, {});
        if (!report.readable) {
            state.SkipWithError("the template could not be read");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(templatePath).size());
    state.counters["lines"] = report.lineCount;
    state.counters["problems"] = double(report.problemCount);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_CheckTemplate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
