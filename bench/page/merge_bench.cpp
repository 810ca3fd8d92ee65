// Merges one large template into a page in-process, for run-check-bench.sh,
// which compares the check with it. The template
// comes from FOLVANE_BENCH_TEMPLATE (made by page_bench_workload); the page
// is written beside it. Reports the merge time, the template's throughput and
// the process's peak resident memory.
#include "PeakResident.h"

#include "page/basExportAsHTML.h"

#include "core/MemoryArticleFields.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

void BM_ExportAsHTML(benchmark::State& state)
{
    const QString templatePath = qEnvironmentVariable("FOLVANE_BENCH_TEMPLATE");
    if (!QFileInfo(templatePath).isFile()) {
        state.SkipWithError("FOLVANE_BENCH_TEMPLATE does not name a template file");
        return;
    }
    const QString pagePath = templatePath + QStringLiteral(".page.html");

    basVariables vars;
    vars.document.setDefaultSectionNames();
    vars.document.strHTMLPageTitle = QStringLiteral("春の記事");
    MemoryArticleFields fields;
    fields.setText(ArticleText::Date, QStringLiteral("2003年4月1日"));
    fields.setText(ArticleText::DateUpdated, QStringLiteral("2003年4月2日"));
    fields.setText(ArticleText::Title, QStringLiteral("桜の季節"));
    fields.setText(ArticleText::WrittenBy, QStringLiteral("山田太郎"));

    qint32 lines = 0;
    for (auto _ : state) {
        lines = basExportAsHTML::ExportAsHTML(templatePath, pagePath, vars, fields);
        if (lines < 0) {
            state.SkipWithError("the merge failed");
            break;
        }
    }
    QFile::remove(pagePath);
    state.SetBytesProcessed(state.iterations() * QFileInfo(templatePath).size());
    state.counters["lines"] = lines;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_ExportAsHTML)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
