#pragma once

#include "ScriptedDialogs.h"

#include "core/AppServices.h"
#include "core/basVariables.h"
#include "platform/SettingsStore.h"
#include "ui/frmMain/frmMain.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The real main window over scripted message boxes and file dialogs and a
// shell that starts nothing. An unexpected message box or dialog fails the test.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { window = std::make_unique<frmMain>(vars, services); }

    ~MainWindowTest() override
    {
        window.reset();
        EXPECT_EQ(messages.pendingAnswers(), 0) << "queued message answers left unused";
        EXPECT_EQ(dialogs.pendingChoices(), 0) << "queued dialog choices left unused";
    }

    // Runs the window's preparation, as the end of start-up does.
    frmMain& prepared()
    {
        window->PrepareWindow();
        return *window;
    }

    frmMain& shown()
    {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    template <typename T = QWidget> T* child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    ScriptedMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    ScriptedSecretDialogs secretDialogs;
    RecordingShell shell;
    SettingsStore settings{QStringLiteral("folvane-ui-tests")};
    AppServices services{messages,
                         dialogs,
                         secretDialogs,
                         shell,
                         settings,
                         QStringLiteral("/opt/folvane"),
                         QStringLiteral("/home/user/Documents")};
    basVariables vars;
    std::unique_ptr<frmMain> window;
};
