/*
 * Carries out a plan's uploads. Each file goes to a randomly named temporary file in its remote
 * folder, is recorded as pending, is renamed onto its final path, and is then recorded as
 * uploaded, with the record saved to disk after each recording step. placeFile does the rename;
 * when the transport's rename cannot replace a file, it moves the old file to an aside name first.
 * recover cleans up after a stopped run by restoring or deleting asides and deleting temporaries.
 * upload loops over the files and stops at the first fatal failure or record-save error; fatal and
 * errorMessage interpret the transport's last error.
 */
#include "PublishUpload.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace PublishUpload {

namespace {

const QString kTemporaryPrefix = QStringLiteral(".folvane-upload-");
const QString kTemporarySuffix = QStringLiteral(".tmp");
const QString kAsidePrefix = QStringLiteral(".folvane-aside.");

// With no slash, lastIndexOf gives -1, so the whole path is the name.
QString nameOf(const QString& remotePath)
{
    return remotePath.mid(remotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString inFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name)
                                             : QString(folder + QLatin1Char('/') + name);
}

// A Remote error without a message is treated as "no such file or folder", the same test MakePlan
// makes.
bool isMissing(const TransportError& error)
{
    return error.kind == TransportError::Kind::Remote && error.message.isEmpty();
}

} // namespace

// Eight lower-case hex digits, zero-padded, from a 32-bit random number, which is exactly the form
// IsTemporaryName accepts.
QString TemporaryName()
{
    return kTemporaryPrefix +
           QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0') +
           kTemporarySuffix;
}

bool IsTemporaryName(const QString& name)
{
    // Anchored, so a name that merely contains the pattern, or one with upper-case hex digits, is
    // not taken for a temporary file.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.folvane-upload-[0-9a-f]{8}\\.tmp")));
    return pattern.match(name).hasMatch();
}

QString AsideName(const QString& finalName)
{
    return kAsidePrefix + finalName;
}

QString FinalNameOfAside(const QString& name)
{
    // The bare prefix gives an empty name, the same as a name that is not an aside, so recover
    // skips it.
    return name.startsWith(kAsidePrefix) ? name.mid(kAsidePrefix.size()) : QString();
}

Uploader::Uploader(RemoteTransport& transport, PublishRecord& record, QString recordPath)
    : m_transport(transport), m_record(record), m_recordPath(std::move(recordPath))
{
}

// Cancellation, a lost connection and failed authentication end the run; any other error fails
// only the current file.
bool Uploader::fatal() const
{
    const auto kind = m_transport.lastError().kind;
    return m_transport.cancelled() || kind == TransportError::Kind::Cancelled ||
           kind == TransportError::Kind::Connection || kind == TransportError::Kind::Authentication;
}

QString Uploader::errorMessage() const
{
    if (m_transport.cancelled())
        return QStringLiteral("キャンセルしました。");
    const QString message = m_transport.lastError().message;
    return message.isEmpty() ? QStringLiteral("サーバーでの操作に失敗しました。") : message;
}

bool Uploader::recover(const QStringList& remoteFolders, QString* error)
{
    const auto fail = [&](const QString& path) {
        if (error)
            *error = path + QStringLiteral(": ") + errorMessage();
        return false;
    };
    for (const QString& folder : remoteFolders) {
        // A folder missing on the server holds no leftovers and is skipped; any other listing
        // failure ends recovery.
        const std::optional<QStringList> names = m_transport.listFiles(folder);
        if (!names) {
            if (isMissing(m_transport.lastError()))
                continue;
            return fail(folder);
        }
        // Asides first: an old file goes back to its name before anything else.
        for (const QString& name : *names) {
            const QString finalName = FinalNameOfAside(name);
            if (finalName.isEmpty())
                continue;
            const QString aside = inFolder(folder, name);
            // When the final name exists, the new file made it into place and the aside is
            // deleted; otherwise the old file is renamed back to its name.
            if (names->contains(finalName)) {
                if (!m_transport.remove(aside))
                    return fail(aside);
            } else if (!m_transport.rename(aside, inFolder(folder, finalName))) {
                return fail(aside);
            }
        }
        // Only names matching the temporary pattern are deleted, and only after every aside in the
        // folder has been handled.
        for (const QString& name : *names) {
            if (IsTemporaryName(name) && !m_transport.remove(inFolder(folder, name)))
                return fail(inFolder(folder, name));
        }
    }
    return true;
}

bool Uploader::placeFile(const QString& temporary, const QString& finalPath, QString& message)
{
    const auto failed = [&] {
        message = errorMessage();
        return false;
    };
    // A replacing rename puts the new file in place in one step, with no aside.
    if (m_transport.renameReplaces())
        return m_transport.rename(temporary, finalPath) || failed();
    // With no file at the final path a plain rename is enough; a stat failure other than "missing"
    // stops here, before anything has moved.
    if (!m_transport.stat(finalPath)) {
        if (!isMissing(m_transport.lastError()))
            return failed();
        return m_transport.rename(temporary, finalPath) || failed();
    }
    const QString aside =
        inFolder(PublishPlan::RemoteFolderOf(finalPath), AsideName(nameOf(finalPath)));
    if (!m_transport.rename(finalPath, aside))
        return failed();
    // If the new file cannot be placed, the old one is renamed back, unless the error is fatal; in
    // that case the aside stays for the next run's recover.
    if (!m_transport.rename(temporary, finalPath)) {
        // Called before the restoring rename, so the message describes the failed placement and
        // not the restore.
        failed();
        if (!fatal())
            m_transport.rename(aside, finalPath);
        return false;
    }
    // The new file is in place; an aside left by a failure here is deleted
    // by the next run.
    m_transport.remove(aside);
    return true;
}

bool Uploader::sendOne(const PublishPlan::PlannedFile& file, Progress& progress,
                       const std::function<void(const Progress&)>& report, Result& result)
{
    // Records the failure and returns true, so the run goes on to the next file, unless the error
    // is fatal.
    const auto failed = [&](const QString& message) {
        result.failed << FileFailure{file.remotePath, message};
        return !fatal();
    };
    const QString folder = PublishPlan::RemoteFolderOf(file.remotePath);
    // Each folder is made at most once per Uploader; a failed attempt is not remembered, so the
    // next file in that folder tries again.
    if (!m_madeFolders.contains(folder)) {
        if (!m_transport.makeFolders(folder))
            return failed(errorMessage());
        m_madeFolders << folder;
    }

    // What is sent is what the file holds now, whatever it held at planning.
    const QByteArray sha256 = PublishPlan::Sha256Of(file.localPath);
    const qint64 size = QFile(file.localPath).size();
    // An unreadable local file fails on its own, before anything is sent.
    if (sha256.isEmpty())
        return failed(QStringLiteral("ファイルを読めません: ") + file.localPath);

    const QString temporary = inFolder(folder, TemporaryName());
    // Each callback sets the total instead of adding to it: 1000 bytes before this file and 300
    // sent of it gives 1300.
    const qint64 sentBefore = progress.totalSent;
    const bool uploaded = m_transport.upload(file.localPath, temporary, [&](qint64 sent) {
        progress.fileSent = sent;
        progress.totalSent = sentBefore + sent;
        if (report)
            report(progress);
    });
    if (!uploaded) {
        const QString message = errorMessage();
        // After a fatal error the temporary is left on the server for recover to delete on a later
        // run.
        if (!fatal())
            m_transport.remove(temporary);
        return failed(message);
    }
    // What the server says of the new file; renaming it does not change
    // that. It is recorded as pending before the rename, so that a run
    // stopped between the rename and the record still knows the file. A
    // pending file that a stopped run did place is the recorded one first.
    if (const std::optional<UploadedFile> placed = m_record.findPending(file.remotePath);
        placed && file.server && PublishPlan::ServerMatches(*file.server, *placed))
        m_record.set(file.remotePath, *placed);
    // serverSize starts as the local size and serverTime as invalid, so if stat of the temporary
    // fails the record matches on size alone.
    UploadedFile recorded{size, sha256, size, QDateTime()};
    if (const std::optional<RemoteFileInfo> server = m_transport.stat(temporary)) {
        recorded.serverSize = server->size;
        recorded.serverTime = server->modified;
    }
    m_record.setPending(file.remotePath, recorded);
    QString recordError;
    // A record that cannot be saved ends the whole run through result.error, whether or not the
    // transport's error is fatal.
    if (!m_record.save(m_recordPath, &recordError)) {
        if (!fatal())
            m_transport.remove(temporary);
        result.error = recordError;
        return false;
    }
    QString message;
    if (!placeFile(temporary, file.remotePath, message)) {
        if (!fatal())
            m_transport.remove(temporary);
        return failed(message);
    }

    // Only once the file is in place is it recorded as uploaded, and the record is saved a second
    // time.
    m_record.set(file.remotePath, recorded);
    if (!m_record.save(m_recordPath, &recordError)) {
        result.error = recordError;
        return false;
    }
    result.sent << file.remotePath;
    // The total moves on by the planned size, whatever the callback last reported.
    progress.totalSent = sentBefore + file.size;
    return true;
}

Result Uploader::upload(const QList<PublishPlan::PlannedFile>& files,
                        const std::function<void(const Progress&)>& report)
{
    Result result;
    Progress progress;
    // totalSize is the sum of the planned sizes, fixed before the first file is sent.
    progress.fileCount = files.size();
    for (const PublishPlan::PlannedFile& file : files)
        progress.totalSize += file.size;

    for (qsizetype i = 0; i < files.size(); ++i) {
        const PublishPlan::PlannedFile& file = files[i];
        progress.fileIndex = i;
        progress.remotePath = file.remotePath;
        progress.fileSize = file.size;
        progress.fileSent = 0;
        if (report)
            report(progress);
        // Cancellation is checked before each file, after that file's start has been reported.
        if (m_transport.cancelled()) {
            result.cancelled = true;
            break;
        }
        if (!sendOne(file, progress, report, result)) {
            // A record-save error has already filled result.error, so the run stops with it as it
            // is.
            if (!result.error.isEmpty())
                break;
            // A fatal failure is either a cancel or a stop; only a stop gets the transport's
            // message as its error.
            result.cancelled = m_transport.cancelled() ||
                               m_transport.lastError().kind == TransportError::Kind::Cancelled;
            result.stopped = !result.cancelled;
            if (result.stopped)
                result.error = errorMessage();
            break;
        }
    }
    return result;
}

} // namespace PublishUpload
