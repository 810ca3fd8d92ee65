/*
 * Each function passes one request to the Shell and folds its result, so callers test only for
 * nonzero.
 */
#include "basShellEx.h"

#include "platform/Shell.h"

namespace basShellEx {

namespace {
int successOrZero(int result)
{
    // 32 itself counts as failure: only values strictly greater pass through.
    return result > 32 ? result : 0;
}
} // namespace

int ShellEx(Shell& shell, const QString& path)
{
    return successOrZero(shell.open(path));
}

int ShellExRun(Shell& shell, const QString& program)
{
    return successOrZero(shell.run(program));
}

int ShellExEdit(Shell& shell, const QString& path)
{
    return successOrZero(shell.edit(path));
}

int ShellExEditAtLine(Shell& shell, const QString& path, int line)
{
    return successOrZero(shell.editAtLine(path, line));
}

} // namespace basShellEx
