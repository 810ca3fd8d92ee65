#pragma once

#include "RemoteTransport.h"

#include <QByteArray>
#include <QString>

#include <memory>

// RemoteTransport over FTP with explicit TLS (ftps) or in the clear (ftp),
// through libcurl. A certificate valid for the host against the system's CAs
// is trusted; any other is shown through the prompts and, when accepted,
// pinned in the trust folder; a pinned certificate that changed is refused.
class FtpTransport final : public RemoteTransport {
public:
    FtpTransport(const RemoteEndpoint& endpoint, const QString& trustFolder);
    ~FtpTransport() override;

    bool open(TransportPrompts& prompts) override;
    void close() override;

    std::optional<RemoteFileInfo> stat(const QString& path) override;
    std::optional<QStringList> listFiles(const QString& folder) override;
    bool makeFolders(const QString& folder) override;
    bool upload(const QString& localFile, const QString& remotePath,
                const std::function<void(qint64 sent)>& progress) override;
    // False: whether RNTO replaces an existing name is up to each server and
    // the protocol does not say, so callers move the old file aside first.
    bool renameReplaces() const override { return false; }
    bool rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;

    TransportError lastError() const override { return m_error; }

    // The file the program keeps accepted certificates' fingerprints in.
    static QString pinnedCertificatesFile(const QString& trustFolder);

private:
    struct Handle;
    struct Transfer;

    enum class Trust { SystemCAs, Pinned, None };

    bool fail(TransportError::Kind kind, const QString& message);
    bool failTransfer(int code, const QString& what);
    int perform(Transfer& transfer);
    QByteArray url(const QString& path, bool folder) const;
    bool checkCertificate(TransportPrompts& prompts);
    bool signIn(TransportPrompts& prompts);
    bool ready();
    bool sendCommands(const QList<QByteArray>& commands, const QString& what);
    QString hostPort() const;

    RemoteEndpoint m_endpoint;
    QString m_trustFolder;
    std::unique_ptr<Handle> m_handle;
    Trust m_trust = Trust::None;
    QByteArray m_pinnedKey; // "sha256//…" of the accepted certificate's key
    QByteArray m_password;
    bool m_open = false;
    TransportError m_error;
};
