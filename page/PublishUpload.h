#pragma once

#include "PublishPlan.h"

#include "core/PublishRecord.h"
#include "platform/publish/RemoteTransport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Sends the planned files so that a final name on the server only ever holds
// a whole file, old or new: each file is written under a temporary name in
// its own remote folder and renamed onto its final name. A server whose
// rename cannot replace a file gets the old file renamed aside first, the new
// one renamed into place, and the old one deleted. Nothing else on the
// server is deleted.
namespace PublishUpload {

// ".folvane-upload-XXXXXXXX.tmp": a file being written.
QString TemporaryName();
bool IsTemporaryName(const QString& name);
// ".folvane-aside.NAME": the old NAME while the new one is renamed into place.
QString AsideName(const QString& finalName);
// NAME for an aside name, empty for any other name.
QString FinalNameOfAside(const QString& name);

struct Progress {
    qsizetype fileIndex = 0; // from 0
    qsizetype fileCount = 0;
    QString remotePath;
    qint64 fileSent = 0;
    qint64 fileSize = 0;
    qint64 totalSent = 0;
    qint64 totalSize = 0;
};

struct FileFailure {
    QString remotePath;
    QString message;
};

struct Result {
    QStringList sent; // remote paths
    QList<FileFailure> failed;
    bool cancelled = false;
    bool stopped = false; // the connection failed: the files after were not tried
    QString error;        // why the run stopped or the record could not be written

    bool complete() const { return failed.isEmpty() && !cancelled && !stopped && error.isEmpty(); }
};

class Uploader {
public:
    // The record is updated and saved to recordPath after each file whose
    // final rename succeeded.
    Uploader(RemoteTransport& transport, PublishRecord& record, QString recordPath);

    // What an interrupted run left in the folders: its temporary files are
    // removed, an old file left aside is put back when its final name is
    // missing and deleted when the new file made it into place. Folders that
    // do not exist are fine. False, with the reason, when the server fails.
    bool recover(const QStringList& remoteFolders, QString* error = nullptr);

    // Sends the files (in the order given); progress after each piece.
    Result upload(const QList<PublishPlan::PlannedFile>& files,
                  const std::function<void(const Progress&)>& progress = {});

private:
    // False when the whole run must stop (cancelled or connection lost).
    bool sendOne(const PublishPlan::PlannedFile& file, Progress& progress,
                 const std::function<void(const Progress&)>& report, Result& result);
    bool placeFile(const QString& temporary, const QString& finalPath, QString& message);
    bool fatal() const;
    QString errorMessage() const;

    RemoteTransport& m_transport;
    PublishRecord& m_record;
    QString m_recordPath;
    QStringList m_madeFolders;
};

} // namespace PublishUpload
