#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program needs of a desktop entry (a ".desktop" file) to start its
// application with a file.
struct DesktopEntry {
    QString exec; // the Exec value as written in the file
    bool terminal = false;
    QString name; // Name, the Japanese one where the entry has it
    QString icon;
    QString location; // the entry's own file
};

// The keys of the entry's main group; nullopt when the file cannot be read.
std::optional<DesktopEntry> readDesktopEntry(const QString& file);

// The argument vector that starts the entry's application with `path`: the
// Exec value unescaped and split by its quoting rules, field codes filled in
// (the file goes last when Exec names none), and the terminal's
// "x-terminal-emulator -e" in front when the entry asks for a terminal.
// Empty when the Exec value is missing or its quoting is broken.
QStringList desktopEntryCommand(const DesktopEntry& entry, const QString& path);
