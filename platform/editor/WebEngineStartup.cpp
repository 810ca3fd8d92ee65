/*
 * Sets the environment variables and Qt attributes the web engine reads at start-up. The
 * constructor must run before the QApplication exists, and applicationCreated() afterwards removes
 * the one X11 variable this code set itself. WebEngineApplication gets that order from its base
 * list: WebEngineStartup is listed first, so it is built before QApplication.
 */
#include "WebEngineStartup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QQuickWindow>

#include <unistd.h>

namespace {

constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kGlIntegrationVariable[] = "QT_XCB_GL_INTEGRATION";

// Any of these flags means the user already chose a process model, so no limit is added;
// contains() matches substrings, so "--renderer-process-limit=4" counts too.
bool setsProcessModel(const QByteArray& flags)
{
    for (const char* flag : {"--renderer-process-limit", "--single-process", "--process-per-site",
                             "--process-per-tab", "--site-per-process"}) {
        if (flags.contains(flag))
            return true;
    }
    return false;
}

void limitRenderers()
{
    QByteArray flags = qgetenv(kFlagsVariable);
    if (setsProcessModel(flags))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += "--renderer-process-limit=1";
    qputenv(kFlagsVariable, flags);
}

bool userChoseGraphics()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ||
           !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

} // namespace

WebEngineStartup::WebEngineStartup()
{
    // qEnvironmentVariableIsEmpty is true for an unset or empty variable, so any non-empty value
    // the user gave is kept.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    limitRenderers();

    if (userChoseGraphics()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return;
    }
    // Software drawing, and no OpenGL driver loaded on X11 at all (the X11
    // integration would load one as it starts, whether it is used or not).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (qEnvironmentVariableIsEmpty(kGlIntegrationVariable)) {
        qputenv(kGlIntegrationVariable, "none");
        // Remembered so applicationCreated() unsets only a value this code put there, never one
        // the user set.
        m_setGlIntegration = true;
    }
}

void WebEngineStartup::applicationCreated()
{
    if (m_setGlIntegration)
        qunsetenv(kGlIntegrationVariable);
    m_setGlIntegration = false;
}

WebEngineApplication::WebEngineApplication(int& argc, char** argv)
    : WebEngineStartup(), QApplication(argc, argv)
{
    applicationCreated();
}
