/*
 * Turns a desktop entry file into the argument vector that opens a file with its application.
 * readDesktopEntry reads the file line by line and keeps only the keys of the "[Desktop Entry]"
 * group; Exec is stored raw, and the other string values are unescaped on reading.
 * desktopEntryCommand later unescapes Exec, splits it with splitExec and passes each argument
 * through one FieldCodes object. That object remembers whether a file code was filled in, so every
 * argument must be expanded before fileGiven is asked whether the path still has to be appended.
 */
#include "DesktopEntry.h"

#include <QFile>
#include <QUrl>

namespace {

// The escapes of every string value: \s \n \t \r \\.
QString unescapeString(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        // The pre-increment consumes the escape letter, so "a\sb" becomes "a b" and the loop
        // continues after the "s".
        switch (value[++i].unicode()) {
        case u's':
            result += u' ';
            break;
        case u'n':
            result += u'\n';
            break;
        case u't':
            result += u'\t';
            break;
        case u'r':
            result += u'\r';
            break;
        case u'\\':
            result += u'\\';
            break;
        default: // not an escape: both characters stay
            result += u'\\';
            result += value[i];
        }
    }
    return result;
}

// Splits an unescaped Exec value at blanks outside double quotes. Inside
// quotes a backslash escapes the next character ("\"", "\`", "\$", "\\").
// nullopt when a quote is left open.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Outside quotes a backslash is an ordinary character, and inside quotes the escaped
        // character is taken whatever it is.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An open quote makes desktopEntryCommand return an empty command.
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments << current;
    return arguments;
}

// Holds references to the entry and the path, so it must not outlive them; desktopEntryCommand
// keeps it local for that reason.
class FieldCodes {
public:
    FieldCodes(const DesktopEntry& entry, const QString& path) : m_entry(entry), m_path(path) {}

    bool fileGiven() const { return m_fileGiven; }

    // One argument with its field codes filled in. A code standing alone may
    // give no argument (%i without an icon, the deprecated codes) or two (%i).
    QStringList expand(const QString& argument)
    {
        if (argument == QLatin1String("%i"))
            return m_entry.icon.isEmpty() ? QStringList()
                                          : QStringList({QStringLiteral("--icon"), m_entry.icon});
        // "%f" or "%d" count as standing alone, but "%%" does not, so "%%" still gives one
        // argument "%".
        const bool standAlone = argument.size() == 2 && argument[0] == u'%' && argument[1] != u'%';
        QString result;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // A "%" in last place has no code letter after it and is kept as it is.
            if (argument[i] != u'%' || i + 1 == argument.size()) {
                result += argument[i];
                continue;
            }
            // Codes are filled in anywhere in the argument: "--file=%f" with path /a/b becomes
            // "--file=/a/b".
            result += code(argument[++i]);
        }
        // A code that stands for nothing (%d, %m ...) leaves no empty argument.
        if (standAlone && result.isEmpty())
            return {};
        return {result};
    }

private:
    QString code(QChar letter)
    {
        switch (letter.unicode()) {
        case u'f':
        case u'F':
            m_fileGiven = true;
            return m_path;
        case u'u':
        case u'U':
            m_fileGiven = true;
            // The path goes in as a file URL built by QUrl::fromLocalFile.
            return QUrl::fromLocalFile(m_path).toString();
        case u'c':
            return m_entry.name;
        case u'k':
            return m_entry.location;
        case u'%':
            return QStringLiteral("%");
        default: // %i inside an argument, the deprecated %d %n %m ..., unknown codes
            return QString();
        }
    }

    const DesktopEntry& m_entry;
    const QString& m_path;
    // Set by the file codes and read only after all arguments have been expanded.
    bool m_fileGiven = false;
};

} // namespace

std::optional<DesktopEntry> readDesktopEntry(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    DesktopEntry entry;
    entry.location = file;
    QString japaneseName;
    bool inMainGroup = false;
    while (!in.atEnd()) {
        // Lines are decoded as UTF-8 and trimmed, so indented keys and group headers still match.
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Any other group header ends the main group, and keys from that point on are ignored
            // until "[Desktop Entry]" appears again.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Comments, keys outside the main group and lines without "=" are skipped. When a key
        // repeats, the later value wins.
        if (!inMainGroup || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("Name"))
            entry.name = unescapeString(value);
        else if (key == QLatin1String("Name[ja]") || key == QLatin1String("Name[ja_JP]"))
            japaneseName = unescapeString(value);
        else if (key == QLatin1String("Icon"))
            entry.icon = unescapeString(value);
    }
    // The Japanese name is applied after the loop, so it wins wherever it stands relative to Name.
    if (!japaneseName.isEmpty())
        entry.name = japaneseName;
    return entry;
}

QStringList desktopEntryCommand(const DesktopEntry& entry, const QString& path)
{
    const std::optional<QStringList> arguments = splitExec(unescapeString(entry.exec));
    // A missing Exec splits into no arguments, and so does one with broken quoting.
    if (!arguments || arguments->isEmpty())
        return {};
    FieldCodes codes(entry, path);
    QStringList command;
    for (const QString& argument : *arguments)
        command << codes.expand(argument);
    // Exec may consist only of codes that expand to nothing, for example "%i" when there is no
    // icon; that gives no command.
    if (command.isEmpty())
        return {};
    // Because no %f, %F, %u or %U was found, the path is added as the last argument.
    if (!codes.fileGiven())
        command << path;
    if (entry.terminal)
        command =
            QStringList({QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")}) + command;
    return command;
}
