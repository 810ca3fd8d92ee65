/*
 * Sorts a link's target into what may be handed to the desktop and what must not be. Web and mail
 * addresses with a host, and local folders, go to the desktop. A local file counts as a Program
 * when it has any execute bit or IsRunnableFile says it runs. IsRunnableFile checks four things:
 * the name, the resolved name, the first two bytes, and the MIME type.
 */
#include "LinkTargets.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

// Types the desktop starts rather than shows. Scripts of every language the
// shared MIME database knows (shell, Python, Perl, Ruby, Lua, JavaScript …)
// and AppImages are kinds of application/x-executable there.
constexpr const char* kProgramTypes[] = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-desktop",
    "application/x-ms-dos-executable",
    "application/vnd.microsoft.portable-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-bat",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/x-php",
    "text/x-tcl",
    "text/vbscript",
};

// Names that run where the type database does not know them, or where a
// program that runs them is registered (Windows programs under Wine).
constexpr const char* kProgramSuffixes[] = {
    "desktop", "kdelnk", "exe", "com", "bat", "cmd", "scr", "pif", "msi", "lnk",
    "vbs",     "vbe",    "js",  "jse", "wsf", "wsh", "hta", "ps1", "jar", "appimage",
};

bool hasProgramName(const QString& name)
{
    // suffix() is the text after the last dot, so "a.tar.exe" gives "exe"; a name without a dot
    // gives an empty suffix, which matches no entry.
    const QString suffix = QFileInfo(name).suffix();
    for (const char* program : kProgramSuffixes) {
        if (suffix.compare(QLatin1String(program), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool startsWithInterpreterLine(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened, or is shorter than two bytes, reads as not starting with "#!".
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

bool hasProgramType(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const char* program : kProgramTypes) {
        // inherits() also holds for the type itself, so both an exact match and a subtype count.
        if (type.inherits(QLatin1String(program)))
            return true;
    }
    return false;
}

} // namespace

bool IsRunnableFile(const QString& path)
{
    const QFileInfo file(path);
    // Folders, missing paths and broken symbolic links return false here.
    if (!file.isFile())
        return false;
    // The canonical path resolves symbolic links, so both the link's own name and its target's
    // name are tested.
    const QString target = file.canonicalFilePath();
    return hasProgramName(file.fileName()) || hasProgramName(target) ||
           startsWithInterpreterLine(target) || hasProgramType(target);
}

LinkTarget ClassifyLink(const QUrl& link)
{
    if (!link.isValid())
        return LinkTarget::Other;
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return link.host().isEmpty() ? LinkTarget::Other : LinkTarget::Desktop;
    if (scheme == QLatin1String("mailto"))
        return LinkTarget::Desktop;
    if (!link.isLocalFile() || !link.host().isEmpty())
        return LinkTarget::Other;

    const QString path = link.toLocalFile();
    const QFileInfo file(path);
    if (!file.exists())
        return LinkTarget::Other;
    if (file.isDir())
        return LinkTarget::Desktop;
    // Unlike IsRunnableFile, any execute bit here is enough to make the file a Program.
    const QFile::Permissions execute = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if ((file.permissions() & execute) || IsRunnableFile(path))
        return LinkTarget::Program;
    return LinkTarget::Desktop;
}
