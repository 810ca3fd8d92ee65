#include "platform/editor/RichTextEditor.h"
#include "platform/editor/WebEngineStartup.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

// A document of 5,000 paragraphs of mixed Japanese text and markup, a little
// over 1 MB in UTF-8.
const QString& largeDocument()
{
    static const QString document = []() -> QString {
        QString html = QStringLiteral("<html><head><title>長い記事</title></head><body>");
        for (int i = 0; i < 5000; ++i) {
            html += QStringLiteral(
                        "<p>第%1段落：日本語の文章と<b>太字の語句</b>、"
                        "<a href=\"http://example.com/article/%1.html\">参照先へのリンク</a>、"
                        "<font color=\"#ff0000\" size=\"4\">色付きの文字</font>と English words "
                        "mixed in. さらに説明が続きます。</p>")
                        .arg(i);
        }
        return html + QStringLiteral("</body></html>");
    }();
    return document;
}

std::unique_ptr<RichTextEditor> shownEditor()
{
    auto editor = std::make_unique<RichTextEditor>();
    editor->resize(800, 500);
    editor->show();
    editor->waitUntilReady();
    return editor;
}

// Lets the page finish laying out and drawing the last document, as it has
// long done when a user replaces it, so that no iteration pays for the one
// before.
void settle(RichTextEditor& editor)
{
    editor.ExecCommand(DECMD_SELECTALL);
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

// Resident memory in kB of a process, from /proc.
double residentKilobytes(qint64 pid)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid)
                     : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// Three editors from construction until each has loaded its empty document,
// one of them shown, as in the main window. The first run of the program
// also starts the web engine.
void BM_ThreeEditorsReady(benchmark::State& state)
{
    std::array<std::unique_ptr<RichTextEditor>, 3> editors;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& editor : editors)
            editor.reset();
        state.ResumeTiming();
        for (auto& editor : editors) {
            editor = std::make_unique<RichTextEditor>();
            editor->resize(800, 500);
        }
        editors[0]->show();
        for (auto& editor : editors)
            editor->waitUntilReady();
    }
    QSet<qint64> renderers;
    for (auto& editor : editors)
        renderers.insert(editor->page()->renderProcessPid());
    double rendererKilobytes = 0;
    for (qint64 pid : renderers)
        rendererKilobytes += residentKilobytes(pid);
    state.counters["renderer_processes"] = double(renderers.size());
    state.counters["rss_program_MB"] = residentKilobytes(0) / 1024;
    state.counters["rss_renderers_MB"] = rendererKilobytes / 1024;
}
BENCHMARK(BM_ThreeEditorsReady)
    ->Name("BM_ThreeEditorsReady/first_in_process")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ThreeEditorsReady)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void setCounters(benchmark::State& state)
{
    state.counters["doc_chars"] = double(largeDocument().size());
    state.counters["doc_utf8_bytes"] = double(largeDocument().toUtf8().size());
}

// Setting the large document into an editor that holds a short one, as when
// a project is opened.
void BM_SetLargeDocument(benchmark::State& state)
{
    auto editor = shownEditor();
    for (auto _ : state) {
        state.PauseTiming();
        editor->NewDocument();
        settle(*editor);
        state.ResumeTiming();
        editor->setDocumentHTML(largeDocument());
        state.PauseTiming();
        settle(*editor);
        state.ResumeTiming();
    }
    setCounters(state);
}
BENCHMARK(BM_SetLargeDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Setting it again over itself: the old document is taken down first.
void BM_ReplaceLargeDocument(benchmark::State& state)
{
    auto editor = shownEditor();
    editor->setDocumentHTML(largeDocument());
    for (auto _ : state) {
        state.PauseTiming();
        settle(*editor);
        state.ResumeTiming();
        editor->setDocumentHTML(largeDocument());
    }
    setCounters(state);
}
BENCHMARK(BM_ReplaceLargeDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The get a caller makes right after a set: it waits for the serialised
// form, which the page writes behind the load, sometimes only after it has
// laid the new document out.
void BM_GetLargeDocumentAfterSet(benchmark::State& state)
{
    auto editor = shownEditor();
    for (auto _ : state) {
        state.PauseTiming();
        editor->setDocumentHTML(largeDocument());
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor->DocumentHTML());
        state.PauseTiming();
        settle(*editor);
        state.ResumeTiming();
    }
    setCounters(state);
}
BENCHMARK(BM_GetLargeDocumentAfterSet)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// A get that serialises the page afresh, as after an edit.
void BM_GetLargeDocumentAfterEdit(benchmark::State& state)
{
    auto editor = shownEditor();
    editor->setDocumentHTML(largeDocument());
    for (auto _ : state) {
        state.PauseTiming();
        // Undo with nothing to undo: an edit command that leaves the text.
        editor->ExecCommand(DECMD_UNDO);
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor->DocumentHTML());
    }
    setCounters(state);
}
BENCHMARK(BM_GetLargeDocumentAfterEdit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    WebEngineApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
