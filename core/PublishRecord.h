#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// What the program last uploaded to a site: for each remote path the bytes it
// sent (size and SHA-256) and what the server said about the file right
// after (its size and time), so the next publish can tell what changed on
// either side.
struct UploadedFile {
    qint64 size = 0;
    QByteArray sha256; // lower-case hex
    qint64 serverSize = 0;
    QDateTime serverTime; // UTC; invalid when the server does not say

    bool operator==(const UploadedFile&) const = default;
};

class PublishRecord {
public:
    // $XDG_STATE_HOME/folvane/publish, by default ~/.local/state/folvane/publish.
    static QString DefaultFolder();
    // The record file of one site in a folder.
    static QString FileOf(const QString& folder, const QString& site);

    // Reads a record; a missing file is an empty record. nullopt, with the
    // reason in one line, when the file exists but cannot be read.
    static std::optional<PublishRecord> Load(const QString& path, QString* error = nullptr);

    // Writes the whole record to its file in one step (a reader never sees a
    // half-written record), readable by its owner only.
    bool save(const QString& path, QString* error = nullptr) const;

    std::optional<UploadedFile> find(const QString& remotePath) const;
    // Also drops the path's pending entry.
    void set(const QString& remotePath, const UploadedFile& file);
    const QMap<QString, UploadedFile>& files() const { return m_files; }

    // A file written under a temporary name and about to be renamed onto
    // remotePath, as the server described it. A run that stops after the
    // rename but before set() leaves it here, so the next run still knows
    // the server's file as the one it uploaded.
    std::optional<UploadedFile> findPending(const QString& remotePath) const;
    void setPending(const QString& remotePath, const UploadedFile& file);

private:
    QMap<QString, UploadedFile> m_files;
    QMap<QString, UploadedFile> m_pending;
};
