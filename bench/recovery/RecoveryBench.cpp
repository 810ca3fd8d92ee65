// Writing the recovery copy in the real main window, its body holding a
// document of a little over 1 MB. Two figures per run:
// - the real time of the write (mean, and longest_copy_ms): user input waits
//   this long, since the editors are read in local event loops that leave
//   it queued;
// - longest_gap_ms: the longest time the user-interface thread ran without
//   coming back to its event loop (a 1 ms timer's longest gap).
#include "core/AppServices.h"
#include "core/basVariables.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/SecretDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/editor/RichTextEditor.h"
#include "platform/editor/WebEngineStartup.h"
#include "ui/frmMain/RecoveryCopyKeeper.h"
#include "ui/frmMain/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// 5,000 paragraphs of mixed Japanese text and markup.
QString largeBody()
{
    QString html = QStringLiteral("<html><head><title></title></head><body>");
    for (int i = 0; i < 5000; ++i) {
        html +=
            QStringLiteral("<p>第%1段落：日本語の文章と<b>太字の語句</b>、"
                           "<a href=\"http://example.com/article/%1.html\">参照先へのリンク</a>、"
                           "<font color=\"#ff0000\" size=\"4\">色付きの文字</font>と English "
                           "words mixed in. さらに説明が続きます。</p>")
                .arg(i);
    }
    return html + QStringLiteral("</body></html>");
}

// Measures the longest stretch between two turns of the event loop.
class GapProbe {
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceLast.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_sinceLast.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

struct Program {
    QtMessageBoxes messages;
    QtFileDialogs dialogs;
    QtSecretDialogs secretDialogs;
    DesktopShell shell;
    SettingsStore settings{QStringLiteral("folvane-recovery-bench")};
    QTemporaryDir state;
    AppServices services{messages,      dialogs,
                         secretDialogs, shell,
                         settings,      QStringLiteral("/opt/folvane"),
                         state.path(),  state.path() + QStringLiteral("/recovery")};
    basVariables vars;
    std::unique_ptr<frmMain> window;

    Program()
    {
        window = std::make_unique<frmMain>(vars, services);
        window->resize(800, 600);
        window->show();
        for (int number = 1; number <= 3; ++number)
            window->editor(number)->waitUntilReady();
        window->editor(2)->setDocumentHTML(largeBody());
        window->recoveryCopies()->activate();
        window->setModified(true);
    }
};

// Made by main, so the window goes before the application does.
Program* g_program = nullptr;

Program& program()
{
    return *g_program;
}

void runCopies(benchmark::State& state, bool bodyEdited)
{
    Program& p = program();
    GapProbe probe;
    qint64 longestGap = 0;
    qint64 longestCopy = 0;
    QElapsedTimer copyTime;
    for (auto _ : state) {
        state.PauseTiming();
        if (bodyEdited)
            p.window->editor(2)->ExecCommand(DECMD_UNDO); // the page is read afresh
        else
            p.window->txtTitle()->setText(QStringLiteral("題%1").arg(state.iterations()));
        probe.start();
        state.ResumeTiming();
        copyTime.start();
        if (!p.window->recoveryCopies()->writeNow())
            state.SkipWithError("the copy was not written");
        const qint64 copyMilliseconds = copyTime.elapsed();
        state.PauseTiming();
        longestCopy = std::max(longestCopy, copyMilliseconds);
        longestGap = std::max(longestGap, probe.stop());
        state.ResumeTiming();
    }
    state.counters["longest_copy_ms"] = double(longestCopy);
    state.counters["longest_gap_ms"] = double(longestGap);
    state.counters["copy_bytes"] =
        double(QFileInfo(p.window->recoveryCopies()->files().copy).size());
}

// The body was just edited: its editor serialises the page again.
void BM_CopyAfterBodyEdit(benchmark::State& state)
{
    runCopies(state, true);
}
BENCHMARK(BM_CopyAfterBodyEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Only the title changed: the editors answer from what they serialised last.
void BM_CopyAfterTitleEdit(benchmark::State& state)
{
    runCopies(state, false);
}
BENCHMARK(BM_CopyAfterTitleEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// What the timer does: the editors are asked for their documents without
// holding user input back, and the copy is written when they are in. The
// longest gap is the longest a key would wait.
void BM_TimedCopyAfterBodyEdit(benchmark::State& state)
{
    Program& p = program();
    RecoveryCopyKeeper* keeper = p.window->recoveryCopies();
    GapProbe probe;
    qint64 longestGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.window->editor(2)->ExecCommand(DECMD_UNDO);
        probe.start();
        state.ResumeTiming();
        QEventLoop loop;
        const QMetaObject::Connection written =
            QObject::connect(keeper, &RecoveryCopyKeeper::copyWritten, &loop, &QEventLoop::quit);
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        keeper->fetchAndWrite();
        loop.exec();
        QObject::disconnect(written);
        state.PauseTiming();
        longestGap = std::max(longestGap, probe.stop());
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = double(longestGap);
}
BENCHMARK(BM_TimedCopyAfterBodyEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    WebEngineApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    benchmark::Initialize(&argc, argv);
    Program p;
    g_program = &p;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
