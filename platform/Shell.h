#pragma once

#include <QString>
#include <QStringList>

struct DesktopEntry;
class QUrl;
enum class LinkTarget;

// Hands files to other programs. Results follow the classic shell: a number
// above 32 on success, 0 on failure. Nothing here waits for the program started.
class Shell {
public:
    virtual ~Shell() = default;
    // The desktop's "open": the browser for a page, the viewer for the manual,
    // the file manager for a folder. It never starts a program: a program
    // file, a script or a desktop entry is refused with 0.
    virtual int open(const QString& path) = 0;
    // The desktop's "open" for an address: the browser for an http or https
    // address, the mail program for "mailto:". Other addresses are refused
    // with 0.
    virtual int openAddress(const QUrl& url) = 0;
    // Starts the program file itself, without arguments: the one command
    // whose job is to run what the user chose. A file that is no program is
    // handed to open() instead.
    virtual int run(const QString& program) = 0;
    // The desktop's "edit": the default text editor with the file.
    virtual int edit(const QString& path) = 0;
    // "edit" at a line (from 1) of a text file, where the editor can be told
    // the line; otherwise the same as edit().
    virtual int editAtLine(const QString& path, int line)
    {
        Q_UNUSED(line);
        return edit(path);
    }

    // Follows a link of a page the program shows, by ClassifyLink(): an
    // address or a local file goes to openAddress() or open(); a file that
    // could run, and anything else, goes nowhere. Returns what the target was.
    LinkTarget followLink(const QUrl& link);
};

// Launches through the desktop (xdg-open, desktop entries) and the process
// launcher, always with an argument vector, never through a shell command
// string.
class DesktopShell : public Shell {
public:
    int open(const QString& path) override;
    int openAddress(const QUrl& url) override;
    int run(const QString& program) override;
    int edit(const QString& path) override;
    int editAtLine(const QString& path, int line) override;
};

// The argument vector that starts an editor from its desktop entry's Exec
// value with the file: field codes replaced, the file added when the value
// names none. With a line above 0, editors known to take one are told it
// ("+LINE" for gedit, vim, emacs and their kin, "--line LINE" for Kate,
// "--goto FILE:LINE" for Visual Studio Code); others get the file alone.
QStringList EditorCommandLine(const QString& exec, const QString& path, int line = 0);
// The same for a whole desktop entry: in its terminal when it asks for one.
QStringList EditorCommandLine(const DesktopEntry& entry, const QString& path, int line = 0);
