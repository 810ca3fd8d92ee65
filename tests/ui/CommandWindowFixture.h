#pragma once

#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "core/AppServices.h"
#include "core/SettingsKeys.h"
#include "core/basVariables.h"
#include "platform/SettingsStore.h"
#include "platform/TextEncoding.h"
#include "ui/frmMain/MainStatusBar.h"
#include "ui/frmMain/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The real main window for running its commands: scripted message boxes and
// file dialogs, a shell that starts nothing, a documents folder and a
// settings store of its own for each test.
class CommandWindowTest : public ::testing::Test {
public:
    // The dialog's control of that name; a missing one fails the test.
    template <typename T> static T* control(QDialog& dialog, const char* name)
    {
        auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

protected:
    CommandWindowTest()
    {
        QDir().mkpath(documents());
        window = std::make_unique<frmMain>(vars, services);
    }

    ~CommandWindowTest() override
    {
        m_dialogSteps.clear();
        window.reset();
        EXPECT_EQ(messages.pendingAnswers(), 0) << "queued message answers left unused";
        EXPECT_EQ(dialogs.pendingChoices(), 0) << "queued dialog choices left unused";
    }

    QString documents() const { return dir.path(QStringLiteral("Documents")); }

    // Start-up without an argument or a last project: a new project whose
    // path is Default.fvp in the documents folder. The start-up message and
    // the status text it leaves are cleared.
    void startUp()
    {
        settings.SaveSetting(SettingsKeys::kLastProject, SettingsKeys::kProjectFile, QString());
        messages.answer(MessageAnswer::OK);
        window->Form_Load(QString());
        messages.calls.clear();
        window->setStatusText(QString());
    }

    // A new run of the program over the same settings store and folders.
    void restart()
    {
        m_dialogSteps.clear();
        window.reset();
        vars = basVariables();
        window = std::make_unique<frmMain>(vars, services);
    }

    void trigger(MainCommand command) { window->action(command)->trigger(); }

    frmMain& shown()
    {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // A project file that holds only a project name, under the given first
    // line and version line.
    QString writeProject(const QString& fileName, const QString& name,
                         const QString& firstLine = QStringLiteral("@FVFolvane"),
                         const QString& version = QStringLiteral("1.0")) const
    {
        return dir.write(fileName, encodeText(firstLine + QStringLiteral("\r\n") + version +
                                                  QStringLiteral("\r\n@FVProjectName\r\n") + name +
                                                  QStringLiteral("\r\n"),
                                              TextEncoding::Cp932));
    }

    QString statusText() const { return window->stbMain()->panelText(1); }

    // Runs step on the next modal dialog once it is open. A step must close
    // the dialog; one that leaves it open fails the test and the dialog is
    // cancelled, so a test never hangs in a dialog.
    void onNextDialog(std::function<void(QDialog&)> step)
    {
        auto timer = std::make_unique<QTimer>();
        QTimer* t = timer.get();
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [this, t, step] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            t->stop();
            ++dialogsDriven;
            step(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog step left " << dialog->objectName().toStdString()
                              << " open";
                dialog->reject();
            }
        });
        t->start();
        m_dialogSteps.push_back(std::move(timer));
    }

    TempDir dir;
    QString settingsName =
        QStringLiteral("folvane-commands-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ScriptedMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    ScriptedSecretDialogs secretDialogs;
    RecordingShell shell;
    SettingsStore settings{settingsName};
    AppServices services{messages,
                         dialogs,
                         secretDialogs,
                         shell,
                         settings,
                         QStringLiteral("/opt/folvane/bin"),
                         dir.path(QStringLiteral("Documents"))};
    basVariables vars;
    std::unique_ptr<frmMain> window;
    int dialogsDriven = 0;

private:
    std::vector<std::unique_ptr<QTimer>> m_dialogSteps;
};
