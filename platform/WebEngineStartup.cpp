/*
 * Sets what the web engine reads at startup: disables its sandbox for root unless already set,
 * shares OpenGL contexts, and appends a one-renderer limit to the Chromium flags unless they
 * already choose a process model.
 */
#include "WebEngineStartup.h"

#include <QByteArray>
#include <QCoreApplication>

#include <unistd.h>

namespace {

constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

bool setsProcessModel(const QByteArray& flags)
{
    // A plain substring test: any flag containing one of these names counts, with or without a
    // value.
    for (const char* flag : {"--renderer-process-limit", "--single-process", "--process-per-site",
                             "--process-per-tab", "--site-per-process"}) {
        if (flags.contains(flag))
            return true;
    }
    return false;
}

} // namespace

void PrepareWebEngine()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    QByteArray flags = qgetenv(kFlagsVariable);
    if (setsProcessModel(flags))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += "--renderer-process-limit=1";
    qputenv(kFlagsVariable, flags);
}
