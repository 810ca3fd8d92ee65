#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Where a site's files go and how to reach them. No secret is held here:
// passwords and passphrases come through TransportPrompts when needed.
struct RemoteEndpoint {
    enum class Protocol { Sftp, Ftps, Ftp };

    Protocol protocol = Protocol::Sftp;
    QString host;
    int port = 0; // 0: the protocol's usual port
    QString user;
    QString keyFile; // SFTP only; empty: none
};

// The identity a server shows on first contact: an SSH host key or a TLS
// certificate.
struct ServerIdentity {
    QString host;
    int port = 0;
    QString keyType;     // "ED25519", "RSA", "ECDSA" …; "X.509" for a certificate
    QString fingerprint; // "SHA256:…" as ssh-keygen -lf prints it; hex SHA-256 for a certificate
    QString subject;     // a certificate's subject and issuer; empty for SSH
};

enum class SecretKind { Password, KeyPassphrase };

// What a transport asks while it connects. The window answers with dialogs and
// the Secret Service, the command line with its options and the terminal.
// Called on the transport's thread; implementations marshal to the UI thread.
class TransportPrompts {
public:
    virtual ~TransportPrompts() = default;

    // A server never seen before. True only on an explicit yes; the transport
    // then stores the identity in the program's own trust file.
    virtual bool acceptNewServer(const ServerIdentity& identity) = 0;
    // A password for endpoint.user, or the passphrase of endpoint.keyFile.
    // attempt counts from 1; a stored secret may be offered on attempt 1 only.
    // nullopt: the user declined, and the transport stops trying.
    virtual std::optional<QString> secret(SecretKind kind, int attempt) = 0;
    // The secret that was just accepted by the server, so a store may keep it.
    virtual void secretAccepted(SecretKind kind, const QString& secret) = 0;
};

struct TransportError {
    enum class Kind {
        Connection,         // cannot reach the server, or it hung up
        HostKeyUnknown,     // first contact declined
        HostKeyChanged,     // the stored key or pinned certificate differs: refused
        CertificateInvalid, // not valid for the host and not pinned, and declined
        Authentication,     // every method failed or was declined
        Remote,             // the server refused an operation (message says which)
        Local,              // a local file could not be read
        Cancelled,
    };

    Kind kind = Kind::Remote;
    QString message; // one line, Japanese, never holds a secret
};

struct RemoteFileInfo {
    qint64 size = 0;
    QDateTime modified; // UTC; invalid when the server does not say
};

// One connection to a site's server. Paths are absolute remote paths with "/"
// separators. Every method blocks, is called from one worker thread, and
// returns false (or nullopt) with lastError() set on failure. cancel() may be
// called from any thread and makes the running call fail with Cancelled within
// a second.
class RemoteTransport {
public:
    virtual ~RemoteTransport() = default;

    // Connects, checks the server's identity and signs in.
    virtual bool open(TransportPrompts& prompts) = 0;
    virtual void close() = 0;

    // nullopt with lastError().kind == Remote and an empty message: no such file.
    virtual std::optional<RemoteFileInfo> stat(const QString& path) = 0;
    // The names (not paths) of the plain files in a folder. nullopt with
    // lastError().kind == Remote and an empty message: no such folder.
    virtual std::optional<QStringList> listFiles(const QString& folder) = 0;
    // Creates the folder and its missing parents; an existing folder is fine.
    virtual bool makeFolders(const QString& folder) = 0;
    // Writes the local file's bytes to remotePath (created or truncated).
    // progress gets the bytes sent so far.
    virtual bool upload(const QString& localFile, const QString& remotePath,
                        const std::function<void(qint64 sent)>& progress) = 0;
    // True when rename() replaces an existing target in one step (SFTP's
    // posix-rename extension, FTP's RNFR/RNTO on servers that overwrite).
    virtual bool renameReplaces() const = 0;
    // Renames; with renameReplaces() false the target must not exist.
    virtual bool rename(const QString& from, const QString& to) = 0;
    virtual bool remove(const QString& path) = 0;

    virtual TransportError lastError() const = 0;
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

private:
    std::atomic_bool m_cancelled{false};
};

// Makes the transport for an endpoint's protocol. trustFolder holds the
// program's own known-hosts file and pinned certificates.
std::unique_ptr<RemoteTransport> makeRemoteTransport(const RemoteEndpoint& endpoint,
                                                     const QString& trustFolder);
