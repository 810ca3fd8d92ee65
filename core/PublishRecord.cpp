/*
 * Keeps, for each site, a JSON record of what was uploaded, in two maps keyed by remote path:
 * "files" holds confirmed uploads and "pending" holds renames still in progress. Load reads both
 * maps and treats the record as damaged if either one holds a bad entry. save writes them back in
 * one atomic replace and leaves "pending" out when it is empty. set() moves a path from pending
 * into files, while setPending() only adds an entry, so a path can sit in both maps until set()
 * runs.
 */
#include "PublishRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QString kFiles = QStringLiteral("files");
const QString kPending = QStringLiteral("pending");
const QString kSize = QStringLiteral("size");
const QString kSha256 = QStringLiteral("sha256");
const QString kServerSize = QStringLiteral("serverSize");
const QString kServerTime = QStringLiteral("serverTime");

// Load refuses a file longer than 64 MiB before reading it, so a huge file never gets read whole
// into memory.
constexpr qint64 kLongestRecord = 64 * 1024 * 1024;

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// Returns false at the first bad entry, but the entries before it stay in into, so Load throws the
// whole record away. If the given value is not an object it reads as empty and counts as zero
// entries, which is fine.
bool readEntries(const QJsonObject& entries, QMap<QString, UploadedFile>& into)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        UploadedFile uploaded;
        // A missing or non-whole size becomes -1, which the check below rejects. A missing
        // serverSize also becomes -1 but is accepted as it is.
        uploaded.size = entry.value(kSize).toInteger(-1);
        uploaded.sha256 = entry.value(kSha256).toString().toLatin1();
        uploaded.serverSize = entry.value(kServerSize).toInteger(-1);
        uploaded.serverTime =
            QDateTime::fromString(entry.value(kServerTime).toString(), Qt::ISODate).toUTC();
        // Only the length is checked: 64 characters, one hex digit for each half-byte of SHA-256.
        // The case and whether the characters are hex digits are not checked.
        if (uploaded.size < 0 || uploaded.sha256.size() != 64)
            return false;
        into.insert(it.key(), uploaded);
    }
    return true;
}

QJsonObject entriesObject(const QMap<QString, UploadedFile>& files)
{
    QJsonObject entries;
    for (auto it = files.begin(); it != files.end(); ++it) {
        QJsonObject entry{
            {kSize, it->size},
            {kSha256, QString::fromLatin1(it->sha256)},
            {kServerSize, it->serverSize},
        };
        // A time that is invalid is left out, so reading it back gives an invalid time again.
        if (it->serverTime.isValid())
            entry.insert(kServerTime, it->serverTime.toUTC().toString(Qt::ISODateWithMs));
        entries.insert(it.key(), entry);
    }
    return entries;
}

} // namespace

QString PublishRecord::DefaultFolder()
{
    // Example: XDG_STATE_HOME="state" is relative, so the result is
    // ~/.local/state/folvane/publish.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Only an absolute path counts, as the base directory rules ask.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/folvane/publish");
}

QString PublishRecord::FileOf(const QString& folder, const QString& site)
{
    // The site name is used as given; folder "/r" and site "blog" give "/r/blog.json".
    return folder + QLatin1Char('/') + site + QStringLiteral(".json");
}

std::optional<PublishRecord> PublishRecord::Load(const QString& path, QString* error)
{
    PublishRecord record;
    // A record that does not exist yet is a normal first publish, so no error is set.
    if (!QFileInfo::exists(path))
        return record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestRecord) {
        setError(error, QStringLiteral("公開の記録を読めません: ") + path);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
        setError(error, QStringLiteral("公開の記録が壊れています: ") + path);
        return std::nullopt;
    }
    // A missing "pending" key reads as an empty object, so a record without it still loads.
    if (!readEntries(json.object().value(kFiles).toObject(), record.m_files) ||
        !readEntries(json.object().value(kPending).toObject(), record.m_pending)) {
        setError(error, QStringLiteral("公開の記録が壊れています: ") + path);
        return std::nullopt;
    }
    return record;
}

bool PublishRecord::save(const QString& path, QString* error) const
{
    // "files" is always written, even when empty, so Load always finds the key.
    QJsonObject contents{{kFiles, entriesObject(m_files)}};
    if (!m_pending.isEmpty())
        contents.insert(kPending, entriesObject(m_pending));
    const QString folder = QFileInfo(path).absolutePath();
    QSaveFile file(path);
    // The folder is created when it is missing. QSaveFile writes to a temporary file and only
    // commit() replaces the target, so on any failure here the old record stays as it was.
    if ((!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) ||
        !file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(QJsonDocument(contents).toJson()) < 0 || !file.commit()) {
        setError(error, QStringLiteral("公開の記録を書けません: ") + path);
        return false;
    }
    return true;
}

std::optional<UploadedFile> PublishRecord::find(const QString& remotePath) const
{
    const auto it = m_files.constFind(remotePath);
    if (it == m_files.cend())
        return std::nullopt;
    return *it;
}

// Once the upload is confirmed, the in-progress entry is no longer needed.
void PublishRecord::set(const QString& remotePath, const UploadedFile& file)
{
    m_files.insert(remotePath, file);
    m_pending.remove(remotePath);
}

std::optional<UploadedFile> PublishRecord::findPending(const QString& remotePath) const
{
    const auto it = m_pending.constFind(remotePath);
    if (it == m_pending.cend())
        return std::nullopt;
    return *it;
}

// m_files is left untouched, so the path keeps its previous confirmed entry until set() runs.
void PublishRecord::setPending(const QString& remotePath, const UploadedFile& file)
{
    m_pending.insert(remotePath, file);
}
