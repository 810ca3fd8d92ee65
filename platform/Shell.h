#pragma once

#include <QString>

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
};

// Launches through the desktop (xdg-open, desktop entries), always with an
// argument vector, never through a shell command string.
class DesktopShell : public Shell {
public:
    int open(const QString& path) override;
    int edit(const QString& path) override;
};
