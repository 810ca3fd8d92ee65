#pragma once

#include <QString>

class Shell;

// Hands a file to the desktop. Both return the shell's number when it is
// above 32 (success) and 0 otherwise; neither waits for the program started.
namespace basShellEx {

// "open": the browser for a page or a template, the viewer for the manual.
// Never starts a program.
int ShellEx(Shell& shell, const QString& path);
// "open" of a program the user chose to run: the program file started
// itself, without arguments; any other file opened as ShellEx() opens it.
int ShellExRun(Shell& shell, const QString& program);
// "edit": the desktop's editor for the file.
int ShellExEdit(Shell& shell, const QString& path);
// "edit" with the editor at a line (from 1) of the file, where it can be told.
int ShellExEditAtLine(Shell& shell, const QString& path, int line);

} // namespace basShellEx
