#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Real servers for the publishing tests, each started by the test itself on
// 127.0.0.1 with a free port and every file in its own temporary folder.
// Nothing is installed as a service and no account is changed.
namespace publish_servers {

// Runs a tool to completion; true when it exited with 0. Output goes to *output.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr,
         const QByteArray& input = QByteArray());
// A port nobody listens on right now.
int freePort();
// Waits (polling) until something accepts connections on the port.
bool waitForPort(int port, int timeoutMs = 5000);
// The name of the account this process runs as.
QString currentUser();
bool runningAsRoot();

// A process that is stopped (and waited for) when the object goes.
class Daemon {
public:
    ~Daemon();
    bool start(const QString& program, const QStringList& arguments,
               const QByteArray& input = QByteArray(),
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Runs in the child between fork and exec of the next start(); only
    // system calls belong there. False from it ends the child at once.
    void setChildSetup(std::function<bool()> setup) { m_childSetup = std::move(setup); }
    void stop();
    // True once the port accepts connections and the daemon still runs.
    bool listensOn(int port);
    QString output() const;

private:
    std::unique_ptr<QProcess> m_process;
    std::function<bool()> m_childSetup;
};

// OpenSSH's sshd with only internal-sftp, a private config and host key made
// per run. Signs in the account the test runs as: by key (authorizeKey) or,
// failing that, by its password, which no test knows, so a password sign-in
// always fails here.
class SshServer {
public:
    bool start();
    int port() const { return m_port; }
    QString user() const { return currentUser(); }
    QString hostKeyFile() const { return m_dir.filePath(QStringLiteral("host_ed25519")); }
    // The line a known_hosts file holds for this server's key.
    QString knownHostsLine() const;
    // Lets a public key sign in (sshd reads the file on every connection).
    bool authorizeKey(const QString& publicKeyFile);
    // A folder the account may write to, for the remote paths of a test.
    QString scratchFolder() const { return m_dir.filePath(QStringLiteral("files")); }
    QString log() const { return m_daemon.output(); }

    // Like start(), and the account signs in with `password` too: sshd runs
    // in a mount namespace of its own in which /etc/shadow is a copy with the
    // password's hash for the account. The machine's accounts and files stay
    // as they are. False, with the reason, where that is not allowed (it
    // needs root and mount namespaces).
    bool startWithPassword(const QString& password, QString* reason = nullptr);

private:
    bool launch();

    QTemporaryDir m_dir;
    Daemon m_daemon;
    int m_port = 0;
};

// vsftpd with anonymous sign-in ("anonymous", any password) whose root holds
// a writable folder /pub. With tls, explicit TLS is required for sign-in and
// data and the certificate is self-signed, made per run. vsftpd needs root
// (it changes to its unprivileged account and into a chroot per session).
class FtpServer {
public:
    bool start(bool tls);
    // Stops the server and starts it again on the same port with a new
    // self-signed certificate.
    bool restartWithNewCertificate();
    int port() const { return m_port; }
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    // The local folder behind the remote folder /pub.
    QString publicFolder() const { return m_dir.filePath(QStringLiteral("root/pub")); }
    QString log() const { return m_daemon.output(); }

private:
    bool makeCertificate();
    bool launch();

    QTemporaryDir m_dir;
    Daemon m_daemon;
    int m_port = 0;
    bool m_tls = false;
};

// A private D-Bus session bus, with (startKeyring) gnome-keyring's Secret
// Service unlocked on it. Nothing is activated on demand on this bus.
class SessionBus {
public:
    bool start();
    bool startKeyring();
    QString address() const { return m_address; }
    QString log() const { return m_bus.output() + m_keyring.output(); }

private:
    QTemporaryDir m_dir;
    Daemon m_bus;
    Daemon m_keyring;
    QString m_address;
};

// ssh-agent on a private socket.
class SshAgent {
public:
    bool start();
    bool add(const QString& privateKeyFile);
    QString socket() const { return m_dir.filePath(QStringLiteral("agent.sock")); }

private:
    QTemporaryDir m_dir;
    Daemon m_daemon;
};

} // namespace publish_servers
