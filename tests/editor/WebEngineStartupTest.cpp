// What the program tells the web engine before it starts: the renderer limit
// added to the user's engine flags unless they choose a process model, and
// the X11 OpenGL setting that only this process sees.
#include "platform/editor/WebEngineStartup.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        set(value);
    }
    ~ScopedVariable() { set(m_old); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    std::optional<QByteArray> m_old;
};

TEST(WebEngineStartup, AddsTheRendererLimitUnlessTheUserChoseAProcessModel)
{
    const struct {
        std::optional<QByteArray> before;
        QByteArray after;
    } cases[] = {
        {std::nullopt, "--renderer-process-limit=1"},
        {"", "--renderer-process-limit=1"},
        {"--disable-gpu --no-sandbox", "--disable-gpu --no-sandbox --renderer-process-limit=1"},
        {"--renderer-process-limit=4", "--renderer-process-limit=4"},
        {"--no-sandbox --process-per-tab", "--no-sandbox --process-per-tab"},
        {"--single-process", "--single-process"},
        {"--site-per-process", "--site-per-process"},
    };
    ScopedVariable backend("QT_QUICK_BACKEND", QByteArray("software"));
    for (const auto& c : cases) {
        ScopedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", c.before);
        WebEngineStartup startup;
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.after)
            << (c.before ? c.before->constData() : "(unset)");
    }
}

TEST(WebEngineStartup, TheX11OpenGlSettingLastsOnlyUntilTheApplicationExists)
{
    ScopedVariable backend("QT_QUICK_BACKEND", std::nullopt);
    ScopedVariable rhi("QSG_RHI_BACKEND", std::nullopt);
    {
        ScopedVariable integration("QT_XCB_GL_INTEGRATION", std::nullopt);
        WebEngineStartup startup;
        EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
        startup.applicationCreated();
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
            << "programs started later would inherit it";
    }
    {
        ScopedVariable integration("QT_XCB_GL_INTEGRATION", QByteArray("xcb_egl"));
        WebEngineStartup startup;
        startup.applicationCreated();
        EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_egl")) << "the user's own";
    }
}

} // namespace
