// The program under a Wayland compositor, where a window cannot place itself
// and the window manager announces no frame: the window keeps its stored
// size, the text typed is saved, and quitting stores the geometry again.
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "core/AppServices.h"
#include "core/SettingsKeys.h"
#include "core/basVariables.h"
#include "platform/KeyboardLocks.h"
#include "platform/SettingsStore.h"
#include "platform/TextEncoding.h"
#include "ui/frmMain/MainCommands.h"
#include "ui/frmMain/frmMain.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(WaylandSession, TypesSavesAndQuitsKeepingTheStoredSize)
{
    // The message tells whoever runs the test how to start it under the compositor.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"))
        << "run this test through run-under-weston.sh";

    TempDir dir;
    // A new UUID in the store name keeps each run's settings apart from every other run.
    SettingsStore settings(QStringLiteral("folvane-wayland-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Writes one value into the window status group. Values are stored as text, as the program
    // reads them.
    const auto store = [&settings](const QString& key, const char* value) {
        settings.SaveSetting(SettingsKeys::kWindowStatus, key, QString::fromLatin1(value));
    };
    // Width and height are in twips, the same unit that geometryTwips and the saved settings use.
    store(SettingsKeys::kWidth, "12000");
    store(SettingsKeys::kHeight, "9000");
    store(SettingsKeys::kLeft, "1500");
    store(SettingsKeys::kTop, "600");

    ScriptedMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    ScriptedSecretDialogs secretDialogs;
    RecordingShell shell;
    // Every service the main window uses is scripted or recording, so no real dialog appears and
    // no real program is started.
    AppServices services{messages,
                         dialogs,
                         secretDialogs,
                         shell,
                         settings,
                         QStringLiteral("/opt/folvane"),
                         dir.path(QStringLiteral("Documents"))};
    basVariables vars;
    frmMain window(vars, services);
    // The first start finds no last project and says so.
    messages.answer(MessageAnswer::OK);
    window.Form_Load(QString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A tolerance of 15 twips, which is one pixel at 96 dpi, allows for rounding when converting
    // between twips and pixels.
    const QRect shown = window.geometryTwips();
    EXPECT_NEAR(shown.width(), 12000, 15);
    EXPECT_NEAR(shown.height(), 9000, 15);
    EXPECT_FALSE(readKeyboardLocks().known) << "no X keyboard extension under Wayland";

    // Typing goes through real key events, which is what sets the modified flag.
    QTest::keyClicks(window.txtTitle(), QStringLiteral("Wayland article"));
    EXPECT_EQ(window.txtTitle()->text(), QStringLiteral("Wayland article"));
    ASSERT_TRUE(vars.blnModified);

    const QString file = dir.path(QStringLiteral("wayland.fvp"));
    // Queues the path that the next file dialog returns.
    dialogs.choose(file);
    // The title is article content: keep it in the project file.
    messages.answer(MessageAnswer::Yes);
    // Runs Save As through the menu action, as a user would.
    window.action(MainCommand::mnuSaveProjectAs)->trigger();
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(vars.strProjectFile, file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The project file is decoded as code page 932 before its header and the title line are
    // checked.
    const QString text = decodeText(saved.readAll(), TextEncoding::Cp932);
    EXPECT_TRUE(text.startsWith(QStringLiteral("@FVFolvane"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nWayland article\r\n"))) << qPrintable(text);

    window.close();
    // Form_Unload is what writes the geometry back to the settings, so it runs after the window
    // closes.
    window.Form_Unload();
    EXPECT_NEAR(settings.GetSetting(SettingsKeys::kWindowStatus, SettingsKeys::kWidth).toInt(),
                12000, 15);
    EXPECT_NEAR(settings.GetSetting(SettingsKeys::kWindowStatus, SettingsKeys::kHeight).toInt(),
                9000, 15);
    // Every queued answer and file choice must have been used, so no expected dialog was skipped.
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_EQ(dialogs.pendingChoices(), 0);
}

} // namespace
