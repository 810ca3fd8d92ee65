#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files a page needs on the server: the page and every local file it
// refers to, found before anything is sent, with what would break there.
namespace PublishFiles {

// A reference as written in a page or a style sheet.
struct Reference {
    enum class Kind {
        File,       // a picture, icon, script or other file the page shows or offers
        StyleSheet, // a style sheet: its own url()s are files of the page too
    };
    Kind kind = Kind::File;
    QString text; // as written, character references decoded
};

// The references of an HTML document that may name local files: img src and
// srcset, source src and srcset, link href (style sheets and icons), script
// src, and a href other than to pages. Comments are skipped.
QList<Reference> HtmlReferences(const QString& html);
// The url()s and @imports of a style sheet; @imports are style sheets.
QList<Reference> CssReferences(const QString& css);

struct Problem {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    QString file;      // the page or style sheet the reference is in
    QString reference; // as written; empty when the problem is the file's own
    QString message;   // one line
};

struct FileSet {
    QString localFolder; // the site's root, absolute and without a final "/"
    QStringList files;   // absolute paths, the pages first, each once
    QList<Problem> problems;

    bool hasErrors() const;
    // A file's path below the site's root ("img/a.png").
    QString relativePath(const QString& file) const;
};

// The pages and the local files they need, resolved against the folder of
// the file that refers to them (a path starting with "/" against the site's
// root), their query and fragment left out and percent-escapes decoded.
// Remote addresses and data: URLs are not files of the page. Errors: a file
// that is missing, one outside localFolder, an absolute file: address.
// Warnings: names that are not ASCII.
FileSet CollectFiles(const QStringList& pages, const QString& localFolder);

} // namespace PublishFiles
