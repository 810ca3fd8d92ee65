#pragma once

class QString;
class QUrl;

// What following a link in a page the program shows may do with its target.
enum class LinkTarget {
    // Handed to the desktop: an http, https or mailto address to its
    // handler, a local file or folder to the application registered for it.
    Desktop,
    // A local file that could run rather than be shown: never handed on.
    Program,
    // Anything else (other schemes, a file that is not there, a file URL
    // that names a host): nothing happens.
    Other,
};

LinkTarget ClassifyLink(const QUrl& link);

// Whether the desktop could run the file rather than show it: a program or a
// script by its type, name or first bytes ("#!"), or a desktop entry. The
// execute bit alone does not count here: pages on FAT or NTFS carry it.
// Symbolic links are followed, and a link's own name counts too.
bool IsRunnableFile(const QString& path);
