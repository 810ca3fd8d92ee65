#pragma once

#include "RemoteTransport.h"

#include <QString>

#include <memory>

// RemoteTransport over SFTP (libssh). The server's host key is checked against
// the user's ~/.ssh/known_hosts and the program's own known_hosts in the trust
// folder; a new key is stored there only when the prompts accept it.
// Sign-in tries the SSH agent, then the endpoint's key file, then a password.
class SftpTransport final : public RemoteTransport {
public:
    SftpTransport(const RemoteEndpoint& endpoint, const QString& trustFolder);
    ~SftpTransport() override;

    bool open(TransportPrompts& prompts) override;
    void close() override;

    std::optional<RemoteFileInfo> stat(const QString& path) override;
    std::optional<QStringList> listFiles(const QString& folder) override;
    bool makeFolders(const QString& folder) override;
    bool upload(const QString& localFile, const QString& remotePath,
                const std::function<void(qint64 sent)>& progress) override;
    bool renameReplaces() const override;
    bool rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;

    TransportError lastError() const override { return m_error; }

    // The file the program keeps accepted host keys in.
    static QString knownHostsFile(const QString& trustFolder);

private:
    struct Session;

    bool fail(TransportError::Kind kind, const QString& message);
    bool failRemote(const QString& message);
    bool connectSession();
    bool checkHostKey(TransportPrompts& prompts);
    bool authenticate(TransportPrompts& prompts);
    bool authenticateWithKeyFile(TransportPrompts& prompts);
    bool authenticateWithPassword(TransportPrompts& prompts);
    bool startSftp();
    bool ready();

    RemoteEndpoint m_endpoint;
    QString m_trustFolder;
    std::unique_ptr<Session> m_session;
    TransportError m_error;
};
