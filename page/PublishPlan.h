#pragma once

#include "PublishFiles.h"

#include "core/PublishRecord.h"
#include "platform/publish/RemoteTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What a publish will do with each file, decided against the record of what
// the program uploaded before and what the server has now.
namespace PublishPlan {

enum class FileState {
    New,             // not on the server
    Changed,         // ours on the server, changed here since
    Same,            // ours on the server, unchanged: not sent
    ChangedOnServer, // the server's file is not what we last uploaded
};

// "新規", "変更", "同じ", "サーバー側で変更あり".
QString StateLabel(FileState state);

struct PlannedFile {
    QString localPath;
    QString relativePath; // below the site's root
    QString remotePath;
    qint64 size = 0;
    QByteArray sha256; // lower-case hex
    FileState state = FileState::New;
    std::optional<RemoteFileInfo> server;
    // New and Changed are sent, Same never; ChangedOnServer only when the
    // user says so.
    bool send = false;
};

struct Plan {
    QList<PlannedFile> files;

    QList<PlannedFile> toSend() const;
    qint64 bytesToSend() const;
};

// The remote path of a file below the site's root.
QString RemotePath(const QString& remoteFolder, const QString& relativePath);
// The folder part of a remote path ("/www/img" for "/www/img/a.png").
QString RemoteFolderOf(const QString& remotePath);

// Lower-case hex SHA-256 of a file; empty when it cannot be read.
QByteArray Sha256Of(const QString& file);

// True when the server's file is, by size and (when both are known) time,
// the one the record describes.
bool ServerMatches(const RemoteFileInfo& server, const UploadedFile& recorded);

FileState Decide(qint64 size, const QByteArray& sha256, const std::optional<RemoteFileInfo>& server,
                 const std::optional<UploadedFile>& recorded);

// Looks at each file of the set on the server. nullopt, with the reason in
// one line, when a local file cannot be read or the server fails.
std::optional<Plan> MakePlan(const PublishFiles::FileSet& files, const QString& remoteFolder,
                             const PublishRecord& record, RemoteTransport& transport,
                             QString* error = nullptr);

} // namespace PublishPlan
