#include "Shell.h"

#include "DesktopEntry.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kLaunched = 42; // any value above 32 means success
constexpr int kFailed = 0;

bool isProgramFile(const QFileInfo& file)
{
    if (!file.isFile() || !file.isExecutable())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char* program : {"application/x-executable", "application/x-pie-executable",
                                "application/x-sharedlib", "application/x-shellscript"}) {
        if (type.inherits(QString::fromLatin1(program)))
            return true;
    }
    return false;
}

int startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments) ? kLaunched : kFailed;
}

QString defaultTextEditorEntry()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (!query.waitForFinished(5000) || query.exitCode() != 0)
        return QString();
    const QString desktopId = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (desktopId.isEmpty())
        return QString();
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
}

} // namespace

int DesktopShell::open(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return kFailed;
    if (isProgramFile(file))
        return startDetached(file.absoluteFilePath(), {});
    return startDetached(QStringLiteral("xdg-open"), {file.absoluteFilePath()});
}

int DesktopShell::edit(const QString& path)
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
    const QStringList argv = desktopEntryCommand(*entry, file.absoluteFilePath());
    if (argv.isEmpty())
        return kFailed;
    return startDetached(argv.first(), argv.mid(1));
}
