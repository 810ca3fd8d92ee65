#include "Shell.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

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

// Splits a desktop entry's Exec value into an argument vector and puts the
// file in place of its field codes.
QStringList execArguments(const QString& exec, const QString& path)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArgument = true;
        } else if (c.isSpace() && !quoted) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;

    QStringList result;
    bool fileGiven = false;
    for (const QString& argument : std::as_const(arguments)) {
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F")) {
            result << path;
            fileGiven = true;
        } else if (argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
            result << QUrl::fromLocalFile(path).toString();
            fileGiven = true;
        } else if (argument.size() == 2 && argument.startsWith(QLatin1Char('%'))) {
            continue; // %i, %c, %k and the like carry nothing we need
        } else {
            result << argument;
        }
    }
    if (!fileGiven)
        result << path;
    return result;
}

// The Exec value of a desktop entry's main group.
QString desktopEntryExec(const QString& entryPath)
{
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly))
        return QString();
    bool inMainGroup = false;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

QString defaultTextEditorEntry()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("text/plain")});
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
    const QStringList argv = execArguments(desktopEntryExec(entryPath), file.absoluteFilePath());
    if (argv.isEmpty())
        return kFailed;
    return startDetached(argv.first(), argv.mid(1));
}
