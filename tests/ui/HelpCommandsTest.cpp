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
    // cleanPath removes the .. segments, so the result can be compared as a string with the path
    // HelpManualPath returns.
    return QDir::cleanPath(QStringLiteral(FOLVANE_FIXTURES_DIR "/../../resources/help/index.html"));
}

// HelpManualPath is given the program's bin folder. Until share/folvane/help/index.html exists
// beside that folder, it returns the manual in the source tree. Once the file is written, the
// installed copy is returned instead.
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
    // Captures src or href values up to a fragment. A colon excludes links with a scheme, and a
    // link that is only a fragment has no first character to capture. Each capture is resolved
    // against the manual's own folder.
    const QRegularExpression reference(QStringLiteral(R"((?:src|href)="([^"#:]+)(?:#[^"]*)?")"));
    int local = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(html)) {
        const QString target = QFileInfo(manual).dir().filePath(match.captured(1));
        EXPECT_TRUE(QFileInfo(target).isFile()) << target.toStdString();
        ++local;
    }
    // Requiring more than one local reference stops a pattern that matches nothing from passing
    // the loop without checks.
    EXPECT_GT(local, 1) << "the manual has its style sheet and pictures";
}

// The manual's chapters (h2) in order: their anchors and headings.
QList<std::pair<QString, QString>> chapters(const QString& html)
{
    QList<std::pair<QString, QString>> found;
    // Only h2 elements with an id and plain text inside match. A heading with markup inside it
    // would be missed rather than fail.
    const QRegularExpression heading(QStringLiteral(R"re(<h2 id="([^"]+)">([^<]*)</h2>)re"));
    for (const QRegularExpressionMatch& match : heading.globalMatch(html))
        found.append({match.captured(1), match.captured(2)});
    return found;
}

// Chapter i, counting from 0, must start with i+1 and ". ". Its contents link must come later in
// the nav than every earlier chapter's link; listedAt keeps the furthest position found. A missing
// link gives -1 and fails. The first link always lies after "<nav" at offset 0, so it passes the >
// 0 check.
TEST(HelpManual, EveryChapterIsNumberedInOrderAndInTheContents)
{
    const QString html = QString::fromUtf8(TempDir::read(sourceManual()));
    const auto all = chapters(html);
    ASSERT_GT(all.size(), 10);
    const qsizetype contentsStart = html.indexOf(QStringLiteral("<nav"));
    const qsizetype contentsEnd = html.indexOf(QStringLiteral("</nav>"));
    ASSERT_GE(contentsStart, 0);
    ASSERT_GT(contentsEnd, contentsStart);
    const QString contents = html.mid(contentsStart, contentsEnd - contentsStart);
    qsizetype listedAt = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& [anchor, heading] = all[i];
        EXPECT_TRUE(heading.startsWith(QString::number(i + 1) + QStringLiteral(". ")))
            << heading.toStdString();
        const qsizetype at = contents.indexOf(QStringLiteral("href=\"#%1\"").arg(anchor));
        EXPECT_GT(at, listedAt) << anchor.toStdString() << " in the contents, in order";
        listedAt = std::max(listedAt, at);
    }
}

TEST(HelpManual, TheShortcutListHoldsEveryShortcutOfTheMainWindow)
{
    const QString html = QString::fromUtf8(TempDir::read(sourceManual()));
    const qsizetype start = html.indexOf(QStringLiteral("<h2 id=\"shortcuts\">"));
    ASSERT_GE(start, 0);
    // The shortcut list runs from the shortcuts heading to the first </table> after it.
    const QString list = html.mid(start, html.indexOf(QStringLiteral("</table>"), start) - start);
    // A row's keys as the manual writes them: <kbd>Ctrl</kbd>+<kbd>N</kbd>.
    QStringList listed;
    // Removing the kbd tags turns a row's keys into the Ctrl+N form, which is how mainCommandTable
    // stores a shortcut in Latin-1.
    const QRegularExpression row(QStringLiteral(R"re(<tr><td>((?:<kbd>[^<]+</kbd>\+?)+)</td>)re"));
    for (const QRegularExpressionMatch& match : row.globalMatch(list)) {
        QString keys = match.captured(1);
        keys.remove(QStringLiteral("<kbd>")).remove(QStringLiteral("</kbd>"));
        listed << keys;
    }
    int shortcuts = 0;
    for (const MainCommandInfo& info : mainCommandTable()) {
        const QString shortcut = QString::fromLatin1(info.shortcut);
        // Commands without a shortcut and hidden commands are skipped. At least six shortcuts must
        // be checked, so an empty table cannot pass.
        if (shortcut.isEmpty() || info.hidden)
            continue;
        ++shortcuts;
        EXPECT_TRUE(listed.contains(shortcut)) << shortcut.toStdString() << " " << info.caption;
    }
    EXPECT_GT(shortcuts, 5);
}

class HelpCommands : public CommandWindowTest {};

TEST_F(HelpCommands, ContentsAndTheToolbarButtonOpenTheManual)
{
    trigger(MainCommand::mnuContents);
    // The toolbar entry at list position 6 must carry index 7. Contents and the button must each
    // make one shell call, both opening the path HelpManualPath derives from
    // services.programFolder.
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
    // A result of 0 makes the shell launch fail. The command still makes one call and shows no
    // message about the failure.
    shell.result = 0;
    trigger(MainCommand::mnuContents);
    EXPECT_EQ(shell.calls.size(), 1);
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(HelpCommands, VersionInfoShowsTheVersionWindowModally)
{
    // The callback runs once the modal dialog is open. Clicking btnOK closes it, so trigger can
    // return, and dialogsDriven counts each dialog the callback handled.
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
