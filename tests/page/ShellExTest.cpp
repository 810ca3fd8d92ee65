/*
 * Tests the basShellEx calls through a shell object: ShellEx, ShellExEdit and ShellExRun pass the
 * verbs open, edit and run with the path, and return the shell's number only when it is above 32,
 * else 0. DesktopShell returns 0 for a missing file or an empty path.
 */
#include "page/basShellEx.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellEx, PassesVerbAndPathAndKeepsOnlySuccessNumbers)
{
    RecordingShell shell;
    for (const auto& [shellResult, expected] :
         {std::pair{42, 42}, {33, 33}, {32, 0}, {2, 0}, {0, 0}}) {
        shell.result = shellResult;
        EXPECT_EQ(basShellEx::ShellEx(shell, QStringLiteral("/site/page.html")), expected);
        EXPECT_EQ(basShellEx::ShellExEdit(shell, QStringLiteral("/site/page.html")), expected);
        EXPECT_EQ(basShellEx::ShellExRun(shell, QStringLiteral("/opt/editor")), expected);
    }
    // Five results times three calls, recorded in call order.
    ASSERT_EQ(shell.calls.size(), 15);
    EXPECT_EQ(shell.calls[0].verb, QStringLiteral("open"));
    EXPECT_EQ(shell.calls[1].verb, QStringLiteral("edit"));
    EXPECT_EQ(shell.calls[1].path, QStringLiteral("/site/page.html"));
    EXPECT_EQ(shell.calls[2].verb, QStringLiteral("run"));
    EXPECT_EQ(shell.calls[2].path, QStringLiteral("/opt/editor"));
}

TEST(DesktopShell, MissingFileFailsWithoutStartingAnything)
{
    DesktopShell shell;
    EXPECT_EQ(basShellEx::ShellEx(shell, QStringLiteral("/no/such/file.html")), 0);
    EXPECT_EQ(basShellEx::ShellExEdit(shell, QStringLiteral("/no/such/file.html")), 0);
    EXPECT_EQ(basShellEx::ShellEx(shell, QString()), 0);
    EXPECT_EQ(basShellEx::ShellExRun(shell, QStringLiteral("/no/such/editor")), 0);
}

} // namespace
