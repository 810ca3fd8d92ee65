/*
 * Implements a test server over a local folder, where each remote path is the root joined to that
 * path by localPath. The changing calls (makeFolders, upload, rename, remove) first pass through
 * operation(), which checks cancellation, counts toward dieAtOperation and logs an entry. stat and
 * listFiles only check the dead flag and are neither counted nor logged. Failures go through
 * fail(), which stores the error that lastError() returns. m_bytes adds up across uploads, so byte
 * limits are not per file.
 */
#include "FakeTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Always returns false, so callers can end with `return fail(...)` or use it as the right side of
// `||` after a step that succeeded.
bool FakeTransport::fail(TransportError::Kind kind, const QString& message)
{
    m_error = TransportError{kind, message};
    return false;
}

bool FakeTransport::operation(const QString& entry)
{
    // Cancellation is checked before the dead flag, so a cancelled transport reports Cancelled
    // even after it has died.
    if (cancelled())
        return fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
    // The counter only advances while the server is alive, because `||` stops at m_dead. With
    // dieAtOperation = 2, the first call is logged, the second makes the count 2, kills the server
    // and is not logged. The default of 0 never matches, since the first count is 1.
    if (m_dead || ++m_operations == dieAtOperation) {
        m_dead = true;
        return fail(TransportError::Kind::Connection, QStringLiteral("接続が切れました。"));
    }
    log << entry;
    return true;
}

namespace {

// Asks up to three times, passing attempts 1 to 3. A nullopt answer gives up at once. A wrong
// answer asks again. With answers "x" then "right" and expected "right", attempt 2 matches and
// secretAccepted is told.
bool askUntilGiven(TransportPrompts& prompts, SecretKind kind, const QString& expected)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const std::optional<QString> given = prompts.secret(kind, attempt);
        if (!given)
            return false;
        if (*given == expected) {
            prompts.secretAccepted(kind, *given);
            return true;
        }
    }
    return false;
}

} // namespace

bool FakeTransport::open(TransportPrompts& prompts)
{
    // Counted and hooked before any failure, so failed opens count too.
    ++openCount;
    if (onOpen)
        onOpen();
    if (openFailure) {
        m_error = *openFailure;
        return false;
    }
    // The checks run in a fixed order: forced failure, unknown server, key passphrase, then
    // password. An empty passphrase or password skips its prompt.
    if (newServer && !prompts.acceptNewServer(*newServer))
        return fail(TransportError::Kind::HostKeyUnknown,
                    QStringLiteral("サーバーを信頼しなかったので接続しません。"));
    if (!passphrase.isEmpty() && !askUntilGiven(prompts, SecretKind::KeyPassphrase, passphrase))
        return fail(TransportError::Kind::Authentication,
                    QStringLiteral("鍵ファイルを開けません。"));
    if (!password.isEmpty() && !askUntilGiven(prompts, SecretKind::Password, password))
        return fail(TransportError::Kind::Authentication, QStringLiteral("認証に失敗しました。"));
    return true;
}

std::optional<RemoteFileInfo> FakeTransport::stat(const QString& path)
{
    if (m_dead) {
        fail(TransportError::Kind::Connection, QStringLiteral("接続が切れました。"));
        return std::nullopt;
    }
    const QFileInfo info(localPath(path));
    // A missing path and a folder both fail as Remote with no message.
    if (!info.isFile()) {
        fail(TransportError::Kind::Remote);
        return std::nullopt;
    }
    RemoteFileInfo file;
    file.size = info.size();
    // With reportTimes off, modified keeps its default value.
    if (reportTimes)
        file.modified = info.lastModified().toUTC();
    return file;
}

std::optional<QStringList> FakeTransport::listFiles(const QString& folder)
{
    if (m_dead) {
        fail(TransportError::Kind::Connection, QStringLiteral("接続が切れました。"));
        return std::nullopt;
    }
    const QDir dir(localPath(folder));
    if (!dir.exists()) {
        fail(TransportError::Kind::Remote);
        return std::nullopt;
    }
    // Lists only file names, hidden ones included, sorted by name. Subfolders are left out.
    return dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool FakeTransport::makeFolders(const QString& folder)
{
    if (!operation(QStringLiteral("mkdir ") + folder))
        return false;
    // mkpath also succeeds when the folder already exists.
    return QDir().mkpath(localPath(folder)) ||
           fail(TransportError::Kind::Remote, QStringLiteral("フォルダーを作れません。"));
}

bool FakeTransport::upload(const QString& localFile, const QString& remotePath,
                           const std::function<void(qint64)>& progress)
{
    // The operation is counted and logged before either file is opened, so an upload whose local
    // file cannot be read still uses up its turn.
    if (!operation(QStringLiteral("upload ") + remotePath))
        return false;
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(TransportError::Kind::Local, QStringLiteral("ファイルを読めません。"));
    QFile out(localPath(remotePath));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(TransportError::Kind::Remote, QStringLiteral("書き込めません。"));
    qint64 sent = 0;
    while (!in.atEnd()) {
        // The piece is cut short so a write ends exactly on a limit. With chunkSize 4, m_bytes 6
        // and dieAtByte 8, the piece is 2 and the upload dies at 8. Limits at or below m_bytes,
        // such as the default -1, are ignored.
        qint64 piece = chunkSize;
        for (qint64 limit : {dieAtByte, cancelAtByte}) {
            if (limit > m_bytes)
                piece = std::min(piece, limit - m_bytes);
        }
        const qint64 written = out.write(in.read(piece));
        sent += written;
        m_bytes += written;
        // Flushed each time, so the bytes written before dying or cancelling are on disk for the
        // test to inspect.
        out.flush();
        if (progress)
            progress(sent);
        if (onBytes)
            onBytes(m_bytes);
        if (m_bytes == dieAtByte) {
            m_dead = true;
            return fail(TransportError::Kind::Connection, QStringLiteral("接続が切れました。"));
        }
        if (m_bytes == cancelAtByte)
            cancel();
        if (cancelled())
            return fail(TransportError::Kind::Cancelled, QStringLiteral("キャンセルしました。"));
    }
    return true;
}

bool FakeTransport::rename(const QString& from, const QString& to)
{
    if (!operation(QStringLiteral("rename ") + from + QStringLiteral(" ") + to))
        return false;
    const QString target = localPath(to);
    // QFile::rename does not overwrite an existing file, so a replacing server removes the target
    // first.
    if (QFileInfo::exists(target)) {
        if (!replaces)
            return fail(TransportError::Kind::Remote,
                        QStringLiteral("同じ名前のファイルがあります。"));
        QFile::remove(target);
    }
    return QFile::rename(localPath(from), target) ||
           fail(TransportError::Kind::Remote, QStringLiteral("名前を変えられません。"));
}

bool FakeTransport::remove(const QString& path)
{
    if (!operation(QStringLiteral("remove ") + path))
        return false;
    return QFile::remove(localPath(path)) ||
           fail(TransportError::Kind::Remote, QStringLiteral("削除できません。"));
}
