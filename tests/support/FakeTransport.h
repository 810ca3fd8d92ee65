#pragma once

#include "platform/publish/RemoteTransport.h"
#include "platform/publish/SecretStore.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A server over a local folder: remote path "/a/b" is ROOT/a/b. It can be
// told whether rename replaces, what times it reports, and to die (every
// call fails from then on, as when the program is killed) or be cancelled
// at a given operation or byte. Every operation that changes the server is
// logged.
class FakeTransport : public RemoteTransport {
public:
    explicit FakeTransport(QString root) : m_root(std::move(root)) {}

    bool replaces = true;
    bool reportTimes = true;
    qint64 chunkSize = 4;
    // The n-th changing operation (makeFolders, upload, rename, remove;
    // counted from 1) does not happen and the server is gone from then on.
    int dieAtOperation = 0;
    // An upload dies, or is cancelled, once this many bytes are written,
    // counted over all uploads (the bytes before stay in the file).
    qint64 dieAtByte = -1;
    qint64 cancelAtByte = -1;
    // Called on the transport's thread after each piece an upload writes,
    // with the bytes written by all uploads so far.
    std::function<void(qint64 bytes)> onBytes;
    // open() fails with this error when set.
    std::optional<TransportError> openFailure;
    // open() shows this identity as a server never seen before, and fails
    // with HostKeyUnknown unless the prompts accept it.
    std::optional<ServerIdentity> newServer;
    // open() asks for a password (three attempts) until it gets this one.
    QString password;
    // open() first asks for the key's passphrase (three attempts) until it
    // gets this one, as with an encrypted key file.
    QString passphrase;
    // Called on the transport's thread when open() starts.
    std::function<void()> onOpen;

    QStringList log;
    int openCount = 0;

    QString localPath(const QString& remotePath) const { return m_root + remotePath; }

    bool open(TransportPrompts& prompts) override;
    void close() override {}
    std::optional<RemoteFileInfo> stat(const QString& path) override;
    std::optional<QStringList> listFiles(const QString& folder) override;
    bool makeFolders(const QString& folder) override;
    bool upload(const QString& localFile, const QString& remotePath,
                const std::function<void(qint64 sent)>& progress) override;
    bool renameReplaces() const override { return replaces; }
    bool rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;
    TransportError lastError() const override { return m_error; }

private:
    bool fail(TransportError::Kind kind, const QString& message = QString());
    // False (with the error set) when the server is gone or this operation kills it.
    bool operation(const QString& entry);

    QString m_root;
    TransportError m_error;
    int m_operations = 0;
    qint64 m_bytes = 0; // written by all uploads
    bool m_dead = false;
};

// Prompts that answer from queues and remember what was asked.
class FakePrompts : public TransportPrompts {
public:
    bool accept = false;
    QList<std::optional<QString>> secrets; // answered in turn; nullopt when empty
    QList<ServerIdentity> shownIdentities;
    QStringList accepted;

    bool acceptNewServer(const ServerIdentity& identity) override
    {
        shownIdentities << identity;
        return accept;
    }
    std::optional<QString> secret(SecretKind, int) override
    {
        return secrets.isEmpty() ? std::nullopt : secrets.takeFirst();
    }
    void secretAccepted(SecretKind, const QString& secret) override { accepted << secret; }
};

// A Secret Service in memory.
class FakeSecretStore : public SecretStore {
public:
    bool running = true;
    QHash<QString, QString> secrets; // by keyOf()

    static QString keyOf(const SecretKey& key)
    {
        return key.site + QLatin1Char('|') + key.host + QLatin1Char('|') + key.user +
               QLatin1Char('|') + QString::number(int(key.kind));
    }
    bool available() const override { return running; }
    std::optional<QString> lookup(const SecretKey& key) override
    {
        if (!running || !secrets.contains(keyOf(key)))
            return std::nullopt;
        return secrets.value(keyOf(key));
    }
    bool store(const SecretKey& key, const QString& secret) override
    {
        if (running)
            secrets.insert(keyOf(key), secret);
        return running;
    }
    void forget(const SecretKey& key) override { secrets.remove(keyOf(key)); }
};
