// Writes and reads back a project whose body is 100,000 lines of Japanese
// text (about 10 MB in code page 932), letting the event loop run after every
// line read as the main window does.
#include "core/MemoryArticleFields.h"
#include "core/ProjectRoutines.h"
#include "core/basIOPoject.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kBodyLines = 100000;

// processEvents runs Qt's event loop, so the measured read time includes one turn of the loop per
// line.
class EventLoopFields : public MemoryArticleFields {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
};

// Answers OK to every message, so a read that would ask the user goes on without waiting on a
// dialog.
class NoMessages : public MessageBoxes {
public:
    MessageAnswer show(const QString&, MessageIcon, MessageButtons, const QString&) override
    {
        return MessageAnswer::OK;
    }
};

QString longBody()
{
    QString body = QStringLiteral("<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n");
    for (int i = 0; i < kBodyLines; ++i) {
        body += QStringLiteral("<P>%1 吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当が"
                               "つかぬ。何でも薄暗いじめじめした所で</P>\r\n")
                    .arg(i);
    }
    return body + QStringLiteral("</BODY></HTML>");
}

// Members are built in the order declared, so dir exists before the constructor body asks it for a
// path; QTemporaryDir removes the folder and the project file when the fixture is destroyed.
struct LongProject {
    LongProject()
    {
        // NewProject runs first; the lines after it then set the title, the body and the save
        // setting.
        NewProject(vars, fields);
        vars.document.intSaveDocument = 1;
        fields.setText(ArticleText::Title, QStringLiteral("長い記事"));
        fields.setDocumentHTML(ArticlePart::Body, longBody());
        vars.strProjectFile = dir.filePath(QStringLiteral("long.fvp"));
    }

    QTemporaryDir dir;
    basVariables vars;
    EventLoopFields fields;
};

void BM_WriteLongProject(benchmark::State& state)
{
    LongProject project;
    for (auto _ : state) {
        if (basIOPoject::WriteProjectFile(project.vars, project.fields) != 0)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(project.vars.strProjectFile).size());
}

void BM_ReadLongProject(benchmark::State& state)
{
    LongProject project;
    // The file is written once before the loop, so only reading is timed; each round reads into
    // fresh vars and fields, so nothing carries over between rounds.
    if (basIOPoject::WriteProjectFile(project.vars, project.fields) != 0)
        state.SkipWithError("write failed");
    NoMessages messages;
    for (auto _ : state) {
        basVariables vars;
        vars.strProjectFile = project.vars.strProjectFile;
        EventLoopFields fields;
        if (basIOPoject::ReadProjectFile(vars, fields, messages) != 0)
            state.SkipWithError("read failed");
        // Keeps the read body in use so the work of reading it cannot be optimised away.
        benchmark::DoNotOptimize(fields.documentHTML(ArticlePart::Body).size());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(project.vars.strProjectFile).size());
}

// Real time is measured, as file input and output and event-loop turns do not all show up as
// processor time.
BENCHMARK(BM_WriteLongProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLongProject)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication start without a display; a value the caller already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
