/*
 * Turns a set of local files into a plan by hashing each one, asking the transport what the server
 * holds at its remote path, and weighing both against the publish record. MakePlan drives the
 * work: RemotePath places each file below the remote folder, and Sha256Of and the file's size
 * describe the local copy. Decide, through ServerMatches, then picks one of the four states. Only
 * New and Changed files are marked to send, and toSend and bytesToSend read just that flag. A
 * pending record entry stands in for the recorded one when only the pending entry matches the
 * server.
 */
#include "PublishPlan.h"

#include <QCryptographicHash>
#include <QFile>

namespace PublishPlan {

QString StateLabel(FileState state)
{
    switch (state) {
    case FileState::New:
        return QStringLiteral("新規");
    case FileState::Changed:
        return QStringLiteral("変更");
    case FileState::Same:
        return QStringLiteral("同じ");
    case FileState::ChangedOnServer:
        return QStringLiteral("サーバー側で変更あり");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the
    // label is then empty.
    return QString();
}

QList<PlannedFile> Plan::toSend() const
{
    QList<PlannedFile> sent;
    for (const PlannedFile& file : files) {
        if (file.send)
            sent << file;
    }
    return sent;
}

qint64 Plan::bytesToSend() const
{
    qint64 bytes = 0;
    for (const PlannedFile& file : files) {
        if (file.send)
            bytes += file.size;
    }
    return bytes;
}

// Normalises the folder to exactly one leading slash and, unless it is the root, one trailing
// slash: "www/" and "/www//" both give "/www/img/a.png" for "img/a.png", while "" and "/" give
// "/img/a.png".
QString RemotePath(const QString& remoteFolder, const QString& relativePath)
{
    QString folder = remoteFolder;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!folder.startsWith(QLatin1Char('/')))
        folder.prepend(QLatin1Char('/'));
    if (folder != QLatin1String("/"))
        folder += QLatin1Char('/');
    return folder + relativePath;
}

QString RemoteFolderOf(const QString& remotePath)
{
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0, or no slash at all, both mean the root: "/a.png" and "a.png" give "/".
    return slash <= 0 ? QStringLiteral("/") : remotePath.left(slash);
}

QByteArray Sha256Of(const QString& file)
{
    QFile in(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Failing to open the file or to read through it gives an empty result, which MakePlan and
    // sendOne take as an unreadable file.
    if (!in.open(QIODevice::ReadOnly) || !hash.addData(&in))
        return QByteArray();
    return hash.result().toHex();
}

bool ServerMatches(const RemoteFileInfo& server, const UploadedFile& recorded)
{
    // Times are compared only when both sides have one, so a record saved without a server time
    // matches on size alone.
    const bool timesKnown = server.modified.isValid() && recorded.serverTime.isValid();
    return server.size == recorded.serverSize &&
           (!timesKnown || server.modified == recorded.serverTime);
}

FileState Decide(qint64 size, const QByteArray& sha256, const std::optional<RemoteFileInfo>& server,
                 const std::optional<UploadedFile>& recorded)
{
    // Order matters: a file absent from the server is New first, then a server file that does not
    // match the record is ChangedOnServer, and only after that are the local size and hash weighed
    // against the recorded ones.
    if (!server)
        return FileState::New;
    // A file we never uploaded is someone else's until the user says so.
    if (!recorded || !ServerMatches(*server, *recorded))
        return FileState::ChangedOnServer;
    return size == recorded->size && sha256 == recorded->sha256 ? FileState::Same
                                                                : FileState::Changed;
}

std::optional<Plan> MakePlan(const PublishFiles::FileSet& files, const QString& remoteFolder,
                             const PublishRecord& record, RemoteTransport& transport,
                             QString* error)
{
    Plan plan;
    for (const QString& local : files.files) {
        PlannedFile file;
        file.localPath = local;
        file.relativePath = files.relativePath(local);
        file.remotePath = RemotePath(remoteFolder, file.relativePath);
        file.size = QFile(local).size();
        file.sha256 = Sha256Of(local);
        // The first unreadable file ends the whole plan rather than being left out of it.
        if (file.sha256.isEmpty()) {
            if (error)
                *error = QStringLiteral("ファイルを読めません: ") + local;
            return std::nullopt;
        }
        file.server = transport.stat(file.remotePath);
        // A Remote error with an empty message is taken as no file at that path: server stays
        // empty and the file becomes New. Any other failure ends the plan.
        if (!file.server) {
            const TransportError failure = transport.lastError();
            if (failure.kind != TransportError::Kind::Remote || !failure.message.isEmpty()) {
                if (error)
                    *error = file.remotePath + QStringLiteral(": ") + failure.message;
                return std::nullopt;
            }
        }
        // A run stopped between renaming a file into place and recording it
        // left the file as pending.
        std::optional<UploadedFile> recorded = record.find(file.remotePath);
        const std::optional<UploadedFile> pending = record.findPending(file.remotePath);
        // The pending entry replaces the recorded one only when it matches the server and the
        // recorded one does not. A file placed by a stopped run then counts as ours instead of
        // ChangedOnServer.
        if (file.server && pending && ServerMatches(*file.server, *pending) &&
            !(recorded && ServerMatches(*file.server, *recorded)))
            recorded = pending;
        file.state = Decide(file.size, file.sha256, file.server, recorded);
        // Same and ChangedOnServer files both start unsent.
        file.send = file.state == FileState::New || file.state == FileState::Changed;
        plan.files << file;
    }
    return plan;
}

} // namespace PublishPlan
