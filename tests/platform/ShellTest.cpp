// What the desktop shell hands to the desktop and what it starts itself; the
// argument vector that starts the desktop's editor, at a line where the
// editor can be told one.
#include "platform/Shell.h"

#include "TempDir.h"

#include "platform/LinkTargets.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// kReadWrite is owner read and write only; kExecutable adds owner and user execute, which the
// scripts need to be started and which makes exePage look like a program.
constexpr QFile::Permissions kReadWrite = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kExecutable = kReadWrite | QFile::ExeOwner | QFile::ExeUser;

// A desktop whose xdg-open, first on PATH, only writes down what it was
// given, and a folder of files to hand to it.
class FakeDesktop : public ::testing::Test {
protected:
    // Saves PATH, puts the fake bin folder in front of it so the xdg-open lookup finds the
    // recording script, and creates the page and program each test uses.
    FakeDesktop() : m_path(qgetenv("PATH"))
    {
        QDir().mkpath(dir.path(QStringLiteral("bin")));
        // The script appends each argument as its own line to a file named opened in the folder
        // root, so one line per launch lets opened() count launches.
        write(QStringLiteral("bin/xdg-open"),
              "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/../opened\"\n", kExecutable);
        qputenv("PATH", QFile::encodeName(dir.path(QStringLiteral("bin"))) + ':' + m_path);
        page = write(QStringLiteral("page.html"), "<html></html>", kReadWrite);
        // A program that shows it ran by leaving a file behind.
        program = write(QStringLiteral("run.sh"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n",
                        kExecutable);
    }
    // Restores the saved PATH so later tests in the process see the real tools.
    ~FakeDesktop() override { qputenv("PATH", m_path); }

    QString write(const QString& name, const QByteArray& bytes, QFile::Permissions permissions)
    {
        const QString path = dir.write(name, bytes);
        QFile::setPermissions(path, permissions);
        return path;
    }

    // The arguments xdg-open was started with, once it has been `count` times.
    QStringList opened(int count)
    {
        QStringList lines;
        // Launches may finish after the shell call returns, so the file is polled for up to 10000
        // ms; empty lines are skipped, and on timeout the failure is recorded but the lines read
        // so far are still returned for comparison.
        const bool enough = QTest::qWaitFor(
            [&] {
                lines = QString::fromUtf8(TempDir::read(dir.path(QStringLiteral("opened"))))
                            .split(u'\n', Qt::SkipEmptyParts);
                return lines.size() >= count;
            },
            10000);
        EXPECT_TRUE(enough) << "xdg-open was started " << lines.size() << " times";
        return lines;
    }

    // Whether run.sh ran within a second.
    bool programRan() const
    {
        // In the negative checks the file never appears, so this wait always runs its full second
        // there.
        return QTest::qWaitFor([&] { return QFile::exists(dir.path(QStringLiteral("ran"))); },
                               1000);
    }

    TempDir dir;
    QString page;
    QString program;

private:
    QByteArray m_path;
};

// followLink sorts each URL: the executable script, the page with execute bits and a desktop entry
// are Program, a javascript URL and a missing file are Other, and only the remaining page, web
// address and mail address are Desktop and go to xdg-open.
TEST_F(FakeDesktop, LinksReachTheDesktopOnlyWhenTheyCannotRun)
{
    DesktopShell shell;
    const QString exePage = write(QStringLiteral("page-x.html"), "<html></html>", kExecutable);
    const QString entry = write(QStringLiteral("editor.desktop"),
                                "[Desktop Entry]\nType=Application\nExec=xterm\n", kReadWrite);
    // The page with execute bits counts as Program here, unlike in open() below, where the same
    // kind of file is handed to the desktop.
    for (const QString& refused : {program, exePage, entry}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_EQ(shell.followLink(QUrl::fromLocalFile(refused)), LinkTarget::Program);
    }
    EXPECT_EQ(shell.followLink(QUrl(QStringLiteral("javascript:alert(1)"))), LinkTarget::Other);
    EXPECT_EQ(shell.followLink(QUrl::fromLocalFile(dir.path(QStringLiteral("gone.html")))),
              LinkTarget::Other);

    const QUrl web(QStringLiteral("https://example.org/a b?q=日本"));
    EXPECT_EQ(shell.followLink(QUrl::fromLocalFile(page)), LinkTarget::Desktop);
    EXPECT_EQ(shell.followLink(web), LinkTarget::Desktop);
    EXPECT_EQ(shell.followLink(QUrl(QStringLiteral("mailto:someone@example.org"))),
              LinkTarget::Desktop);
    // The web address reaches xdg-open fully encoded, so its space and non-ASCII query arrive
    // percent-encoded, while the local file goes as its plain path.
    QStringList expected = {page, web.toString(QUrl::FullyEncoded),
                            QStringLiteral("mailto:someone@example.org")};
    QStringList got = opened(3);
    // Both lists are sorted because the three launches can append their lines in any order.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "only these went to the desktop";
    EXPECT_FALSE(programRan());
}

// open returns 0 for the executable script, and openAddress returns 0 for a file URL and a
// javascript URL, so none reach the desktop; only the page with execute bits is opened.
TEST_F(FakeDesktop, OpenHandsFilesToTheDesktopAndNeverStartsAProgram)
{
    DesktopShell shell;
    EXPECT_EQ(shell.open(program), 0);
    EXPECT_EQ(shell.openAddress(QUrl::fromLocalFile(page)), 0) << "files go through open()";
    EXPECT_EQ(shell.openAddress(QUrl(QStringLiteral("javascript:alert(1)"))), 0);
    // The execute bit alone does not stop a page: FAT and NTFS give it to all.
    const QString exePage = write(QStringLiteral("page-x.html"), "<html></html>", kExecutable);
    EXPECT_GT(shell.open(exePage), 32);
    // Exactly one recorded line equal to exePage shows that none of the three refused calls
    // launched xdg-open.
    EXPECT_EQ(opened(1), QStringList{exePage});
    EXPECT_FALSE(programRan());
}

// run starts an executable itself, hands any other existing file to xdg-open, and returns 0 for a
// missing path or an empty string.
TEST_F(FakeDesktop, RunStartsTheChosenProgramItselfAndOpensAnyOtherFile)
{
    DesktopShell shell;
    EXPECT_GT(shell.run(program), 32);
    EXPECT_TRUE(programRan());
    EXPECT_GT(shell.run(page), 32);
    // Only the page was recorded, so the program from the first run call did not go through
    // xdg-open.
    EXPECT_EQ(opened(1), QStringList{page});
    EXPECT_EQ(shell.run(dir.path(QStringLiteral("gone"))), 0);
    EXPECT_EQ(shell.run(QString()), 0);
}

TEST(EditorCommandLine, PutsTheFileAndTheLineWhereEachEditorTakesThem)
{
    const QString file = QStringLiteral("/home/me/site/テンプレート 1.html");
    const QString url = QUrl::fromLocalFile(file).toString();
    const struct {
        const char* name;
        QString exec;
        int line;
        QStringList argv;
    } cases[] = {
        {"gedit with a URL",
         QStringLiteral("gedit %U"),
         12,
         {QStringLiteral("gedit"), QStringLiteral("+12"), url}},
        {"vim by its full path",
         QStringLiteral("/usr/bin/vim %F"),
         3,
         {QStringLiteral("/usr/bin/vim"), QStringLiteral("+3"), file}},
        {"emacsclient with options",
         QStringLiteral("emacsclient -c -a \"\" %F"),
         7,
         {QStringLiteral("emacsclient"), QStringLiteral("-c"), QStringLiteral("-a"), QString(),
          QStringLiteral("+7"), file}},
        {"kate",
         QStringLiteral("kate -b %U"),
         40,
         {QStringLiteral("kate"), QStringLiteral("-b"), QStringLiteral("--line"),
          QStringLiteral("40"), url}},
        {"visual studio code",
         QStringLiteral("/usr/share/code/code --unity-launch %F"),
         5,
         {QStringLiteral("/usr/share/code/code"), QStringLiteral("--unity-launch"),
          QStringLiteral("--goto"), file + QStringLiteral(":5")}},
        {"an editor that takes no line",
         QStringLiteral("mousepad %F"),
         9,
         {QStringLiteral("mousepad"), file}},
        {"no field code: the file is added",
         QStringLiteral("nano"),
         2,
         {QStringLiteral("nano"), QStringLiteral("+2"), file}},
        {"no line asked for", QStringLiteral("gedit %U"), 0, {QStringLiteral("gedit"), url}},
        {"other field codes are dropped",
         QStringLiteral("xed %i %c %k %F"),
         1,
         {QStringLiteral("xed"), QStringLiteral("+1"), file}},
        {"an empty Exec starts nothing", QString(), 4, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Joined with | so a mismatch prints both vectors as one line; the quoted empty argument
        // shows up as two adjacent bars.
        EXPECT_EQ(EditorCommandLine(row.exec, file, row.line).join(QLatin1Char('|')).toStdString(),
                  row.argv.join(QLatin1Char('|')).toStdString());
    }
    // Shell characters in the file name reach the editor untouched.
    const QString odd = QStringLiteral("/tmp/a; rm -rf ~ $(x) \"q\".html");
    // The expected vector holds the odd name as one element, so no quoting is added and the name
    // is never split at its spaces.
    EXPECT_EQ(EditorCommandLine(QStringLiteral("vim %F"), odd, 8),
              (QStringList{QStringLiteral("vim"), QStringLiteral("+8"), odd}));
}

} // namespace
