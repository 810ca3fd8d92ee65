// The Help menu and the manual it opens.
#include "CommandWindowFixture.h"

#include "core/HelpManual.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// The manual in the source tree, where a program that is not installed finds it.
QString sourceManual()
{
    return QDir::cleanPath(QStringLiteral(FOLVANE_FIXTURES_DIR "/../../resources/help/index.html"));
}

TEST(HelpManual, IsFoundBesideTheInstalledProgramElseInTheSourceTree)
{
    TempDir prefix;
    QDir().mkpath(prefix.path(QStringLiteral("bin")));
    const QString bin = prefix.path(QStringLiteral("bin"));
    EXPECT_EQ(HelpManualPath(bin), sourceManual()) << "nothing installed yet";

    QDir().mkpath(prefix.path(QStringLiteral("share/folvane/help")));
    const QString installed =
        prefix.write(QStringLiteral("share/folvane/help/index.html"), "<html></html>");
    EXPECT_EQ(HelpManualPath(bin), installed);
}

TEST(HelpManual, EveryPageTheManualLinksToIsThere)
{
    const QString manual = sourceManual();
    const QString html = QString::fromUtf8(TempDir::read(manual));
    ASSERT_FALSE(html.isEmpty()) << manual.toStdString();
    const QRegularExpression reference(QStringLiteral(R"((?:src|href)="([^"#:]+)(?:#[^"]*)?")"));
    int local = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(html)) {
        const QString target = QFileInfo(manual).dir().filePath(match.captured(1));
        EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
        ++local;
    }
    EXPECT_GT(local, 1) << "the manual has its style sheet and pictures";
}

class HelpCommands : public CommandWindowTest {};

TEST_F(HelpCommands, ContentsAndTheToolbarButtonOpenTheManual)
{
    trigger(MainCommand::mnuContents);
    const ToolbarButton& help = window->mainToolbarButtons().at(6);
    ASSERT_EQ(help.index, 7);
    ASSERT_NE(help.button, nullptr);
    help.button->click();

    ASSERT_EQ(shell.calls.size(), 2);
    for (const RecordingShell::Call& call : shell.calls) {
        EXPECT_EQ(call.verb, QStringLiteral("open"));
        EXPECT_EQ(call.path, HelpManualPath(services.programFolder));
    }
    EXPECT_EQ(shell.calls[0].path, sourceManual()) << "the test program is not installed";
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(HelpCommands, AManualThatCannotBeOpenedShowsNothing)
{
    shell.result = 0;
    trigger(MainCommand::mnuContents);
    EXPECT_EQ(shell.calls.size(), 1);
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(HelpCommands, VersionInfoShowsTheVersionWindowModally)
{
    onNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmVerInfo"));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報"));
        if (auto* version = control<QLabel>(dialog, "Label2")) {
            EXPECT_EQ(version->text(), QStringLiteral("バージョン 1.22"));
        }
        if (auto* ok = control<QPushButton>(dialog, "btnOK"))
            ok->click();
    });
    trigger(MainCommand::mnuVersionInfo);
    EXPECT_EQ(dialogsDriven, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
