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

// Splits an Exec value into words: blanks separate them, double quotes
// group them, and a backslash inside quotes takes the next character as it is.
QStringList execWords(const QString& exec)
{
    QStringList words;
    QString current;
    bool quoted = false;
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << current;
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        words << current;
    return words;
}

// How an editor is told the line to show.
enum class LineArgument { None, Plus, LineOption, Goto };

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
    const QStringList argv =
        EditorCommandLine(desktopEntryExec(entryPath), file.absoluteFilePath(), line);
    if (argv.isEmpty())
        return kFailed;
    return startDetached(argv.first(), argv.mid(1));
}

QStringList EditorCommandLine(const QString& exec, const QString& path, int line)
{
    QStringList argv;
    qsizetype fileAt = -1; // where the file is in argv
    for (const QString& word : execWords(exec)) {
        if (word == QLatin1String("%f") || word == QLatin1String("%F")) {
            fileAt = argv.size();
            argv << path;
        } else if (word == QLatin1String("%u") || word == QLatin1String("%U")) {
            fileAt = argv.size();
            argv << QUrl::fromLocalFile(path).toString();
        } else if (word.size() == 2 && word.startsWith(QLatin1Char('%'))) {
            continue; // %i, %c, %k and the like carry nothing we need
        } else {
            argv << word;
        }
    }
    if (argv.isEmpty())
        return argv;
    if (fileAt < 0) {
        fileAt = argv.size();
        argv << path;
    }
    if (line < 1)
        return argv;
    const QString number = QString::number(line);
    switch (lineArgumentOf(argv.first())) {
    case LineArgument::Plus:
        argv.insert(fileAt, QLatin1Char('+') + number);
        break;
    case LineArgument::LineOption:
        argv.insert(fileAt, number);
        argv.insert(fileAt, QStringLiteral("--line"));
        break;
    case LineArgument::Goto:
        argv[fileAt] = path + QLatin1Char(':') + number;
        argv.insert(fileAt, QStringLiteral("--goto"));
        break;
    case LineArgument::None:
        break;
    }
    return argv;
}
