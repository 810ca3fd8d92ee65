/*
 * Hands files and addresses to the desktop through xdg-open, starts program files, and opens files
 * in the default editor for text/plain. Every start goes through ProcessLauncher::startDetached,
 * and its process id is mapped to 42 or 0. Editing asks xdg-mime for the default desktop id,
 * locates that entry file and reads it. EditorCommandLine then builds the argument vector, adding
 * a line argument for editors it knows.
 */
#include "Shell.h"

#include "DesktopEntry.h"
#include "LinkTargets.h"
#include "ProcessLauncher.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kLaunched = 42; // any value above 32 means success
constexpr int kFailed = 0;
// A hung xdg-mime is killed after five seconds, and the edit then fails with 0.
constexpr int kQueryTimeoutMs = 5000;

// Any process id above 0 becomes 42; a failed start becomes 0.
int startDetached(const QString& program, const QStringList& arguments)
{
    return ProcessLauncher::startDetached(program, arguments) > 0 ? kLaunched : kFailed;
}

// How an editor is told the line to show.
enum class LineArgument { None, Plus, LineOption, Goto };

// Matches the file name only, so "/usr/bin/vim" and "vim" both give Plus; unknown editors give
// None and are started with the file alone.
LineArgument lineArgumentOf(const QString& program)
{
    const QString name = QFileInfo(program).fileName();
    static const QStringList plus = {
        QStringLiteral("gedit"), QStringLiteral("pluma"),       QStringLiteral("xed"),
        QStringLiteral("geany"), QStringLiteral("vi"),          QStringLiteral("vim"),
        QStringLiteral("gvim"),  QStringLiteral("nvim"),        QStringLiteral("nano"),
        QStringLiteral("emacs"), QStringLiteral("emacsclient"),
    };
    if (plus.contains(name))
        return LineArgument::Plus;
    if (name == QLatin1String("kate") || name == QLatin1String("kwrite"))
        return LineArgument::LineOption;
    if (name == QLatin1String("code") || name == QLatin1String("codium"))
        return LineArgument::Goto;
    return LineArgument::None;
}

QString defaultTextEditorEntry()
{
    const std::optional<QByteArray> answer = ProcessLauncher::runForOutput(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")},
        kQueryTimeoutMs);
    // nullopt covers a missing xdg-mime, a nonzero exit status and the timeout.
    if (!answer)
        return QString();
    // The output is a desktop id followed by a newline, so it is trimmed before lookup.
    const QString desktopId = QString::fromUtf8(*answer).trimmed();
    if (desktopId.isEmpty())
        return QString();
    // Gives an empty string when no file of that id exists under the applications folders.
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
}

} // namespace

LinkTarget Shell::followLink(const QUrl& link)
{
    // Only Desktop targets are handed on, and the launch result is not passed back.
    const LinkTarget target = ClassifyLink(link);
    if (target == LinkTarget::Desktop) {
        if (link.isLocalFile())
            open(link.toLocalFile());
        else
            openAddress(link);
    }
    return target;
}

int DesktopShell::open(const QString& path)
{
    const QFileInfo file(path);
    // A file that IsRunnableFile accepts is refused, so open() never starts a program.
    if (path.isEmpty() || !file.exists() || IsRunnableFile(path))
        return kFailed;
    return startDetached(QStringLiteral("xdg-open"), {file.absoluteFilePath()});
}

int DesktopShell::openAddress(const QUrl& url)
{
    // Local files must go through open(), which refuses runnable files.
    if (url.isLocalFile() || ClassifyLink(url) != LinkTarget::Desktop)
        return kFailed;
    return startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

int DesktopShell::run(const QString& program)
{
    const QFileInfo file(program);
    if (program.isEmpty() || !file.exists())
        return kFailed;
    // An executable ordinary file is started; a folder or a non-executable file falls to open().
    if (file.isFile() && file.isExecutable())
        return startDetached(file.absoluteFilePath(), {});
    return open(program);
}

int DesktopShell::edit(const QString& path)
{
    return editAtLine(path, 0);
}

int DesktopShell::editAtLine(const QString& path, int line)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return kFailed;
    const QString entryPath = defaultTextEditorEntry();
    if (entryPath.isEmpty())
        return kFailed;
    const std::optional<DesktopEntry> entry = readDesktopEntry(entryPath);
    if (!entry)
        return kFailed;
    const QStringList argv = EditorCommandLine(*entry, file.absoluteFilePath(), line);
    if (argv.isEmpty())
        return kFailed;
    return startDetached(argv.first(), argv.mid(1));
}

QStringList EditorCommandLine(const DesktopEntry& entry, const QString& path, int line)
{
    QStringList argv = desktopEntryCommand(entry, path);
    if (argv.isEmpty() || line < 1)
        return argv;
    // The editor is the entry's program, behind the terminal's "-e" when it
    // runs in one.
    const qsizetype programAt = entry.terminal ? 2 : 0;
    const qsizetype fileAt =
        std::max(argv.indexOf(path), argv.indexOf(QUrl::fromLocalFile(path).toString()));
    // The file must come after the program, or nothing is inserted.
    if (programAt >= argv.size() || fileAt <= programAt)
        return argv;
    const QString number = QString::number(line);
    switch (lineArgumentOf(argv.at(programAt))) {
    case LineArgument::Plus:
        argv.insert(fileAt, QLatin1Char('+') + number);
        break;
    case LineArgument::LineOption:
        argv.insert(fileAt, number);
        // Inserting at the same index twice puts "--line" before "12", both before the file.
        argv.insert(fileAt, QStringLiteral("--line"));
        break;
    case LineArgument::Goto:
        // The file entry becomes "path:LINE", even when it was a URL, and "--goto" goes in front
        // of it.
        argv[fileAt] = path + QLatin1Char(':') + number;
        argv.insert(fileAt, QStringLiteral("--goto"));
        break;
    case LineArgument::None:
        break;
    }
    return argv;
}

QStringList EditorCommandLine(const QString& exec, const QString& path, int line)
{
    // Only exec is set; every other field keeps its default.
    DesktopEntry entry;
    entry.exec = exec;
    return EditorCommandLine(entry, path, line);
}
