#pragma once

#include "ArticleFields.h"
#include "basVariables.h"
#include "platform/ProcessIdentity.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Recovery copies: while a project has unsaved changes, each run of the
// program keeps a copy of the whole work under the user's state folder, so a
// run that ends abnormally loses nothing. A copy is an ordinary project file
// that keeps the article; a side file beside it (".info", JSON) holds what the
// project file has no place for.
namespace RecoveryCopies {

// Copies set aside are removed after this many days.
inline constexpr int kAsideDays = 30;

// What the side file holds.
struct CopyFacts {
    // The project file the copy belongs to; empty for a project never saved.
    QString projectFile;
    // The run that keeps the copy.
    ProcessIdentity process;
    QDateTime written;
    // The project's own save options; the copy itself always keeps the
    // article and the page path.
    qint32 intSaveDocument = 0;
    qint16 intSaveHTMLFilePath = 1;

    bool operator==(const CopyFacts&) const = default;
};

// The two files of one copy.
struct CopyFiles {
    QString copy;  // the project file
    QString facts; // the side file
};

// A copy whose run has ended.
struct LeftOver {
    CopyFiles files;
    // Nothing when the side file is missing or cannot be read.
    std::optional<CopyFacts> facts;
};

using RunningTest = std::function<bool(const ProcessIdentity&)>;

// $XDG_STATE_HOME/folvane/recovery, by default ~/.local/state/folvane/recovery.
QString DefaultFolder();

// The files of one run's copy: "folvane-<pid>-<yyyyMMdd-HHmmss-zzz>.fvp" and
// ".info", the time being when the run started.
CopyFiles FilesOf(const QString& folder, qint64 pid, const QDateTime& started);

// The facts of the project as it is now, for the run given.
CopyFacts FactsOf(const basVariables& vars, const ProcessIdentity& process,
                  const QDateTime& written);

// Writes the side file, then the copy, each replacing its file atomically;
// creates the folder (for the owner only) when it is missing.
bool Write(const CopyFiles& files, const CopyFacts& facts, const basVariables& vars,
           const ArticleView& fields);
// Removes the copy, then its side file.
void Remove(const CopyFiles& files);

bool WriteFacts(const QString& path, const CopyFacts& facts);
std::optional<CopyFacts> ReadFacts(const QString& path);

// The copies in the folder whose run has ended, newest first. Side files
// whose copy and run are both gone are removed on the way.
QList<LeftOver> FindLeftOvers(const QString& folder, const RunningTest& isRunning);

// Reads the copy into vars (a scratch project) without showing anything;
// true when it reads back whole, the article included.
bool ReadsBack(const QString& copyPath, basVariables& vars);

// Renames the copy and its side file to "aside-<yyyyMMdd-HHmmss>-<project>",
// dated when the copy was written (now when that is unknown); copies set
// aside are never offered again.
bool SetAside(const LeftOver& copy, const QDateTime& now);
// Removes what was set aside more than kAsideDays days before now.
void RemoveOldAside(const QString& folder, const QDateTime& now);

// Makes a left-over copy this run's own: new side file first, then the copy
// is renamed, so a crash on the way leaves one whole copy behind.
bool Adopt(const LeftOver& copy, const CopyFiles& own, const CopyFacts& ownFacts);

} // namespace RecoveryCopies
