#pragma once

#include <QString>
#include <QStringList>

struct DesktopEntry;
class QUrl;

// Hands files to other programs. Results follow the classic shell: a number
// above 32 on success, 0 on failure. Nothing here waits for the program started.
class Shell {
public:
    virtual ~Shell() = default;
    // The desktop's "open": the browser for a page, the viewer for the manual;
    // an executable program file is started itself.
    virtual int open(const QString& path) = 0;
    // The desktop's "edit": the default text editor with the file.
    virtual int edit(const QString& path) = 0;
    // The desktop's "open" for an address: the browser for a web page, the
    // mail program for "mailto:", open() for a local file. Addresses of other
    // kinds (javascript:, data: …) are refused with 0.
    virtual int openUrl(const QUrl& url);
    // "edit" at a line (from 1) of a text file, where the editor can be told
    // the line; otherwise the same as edit().
    virtual int editAtLine(const QString& path, int line)
    {
        Q_UNUSED(line);
        return edit(path);
    }
};

// Launches through the desktop (xdg-open, desktop entries), always with an
// argument vector, never through a shell command string.
class DesktopShell : public Shell {
public:
    int open(const QString& path) override;
    int openUrl(const QUrl& url) override;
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
