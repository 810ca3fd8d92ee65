#pragma once

#include "PublishServers.h"

#include "platform/publish/RemoteTransport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The two servers the whole-stack tests publish to: sshd (SFTP, signing in
// with a key made here) and vsftpd with explicit TLS (anonymous, needs root).
// Each test works in a folder of its own on them.
struct StackServers {
    publish_servers::SshServer ssh;
    publish_servers::FtpServer ftps;
    QTemporaryDir keys;
    bool ftpsRunning = false;

    QString keyFile() const { return keys.filePath(QStringLiteral("id_ed25519")); }

    // An empty string when both run (FTPS only as root); else what failed.
    QString start()
    {
        using publish_servers::run;
        if (!ssh.start())
            return QStringLiteral("sshd: ") + ssh.log();
        if (!run(QStringLiteral("ssh-keygen"),
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                  QStringLiteral("-N"), QString(), QStringLiteral("-f"), keyFile()}) ||
            !ssh.authorizeKey(keyFile() + QStringLiteral(".pub")))
            return QStringLiteral("ssh-keygen");
        if (publish_servers::runningAsRoot()) {
            if (!ftps.start(true))
                return QStringLiteral("vsftpd: ") + ftps.log();
            ftpsRunning = true;
        }
        return QString();
    }

    // Where a remote folder of a test lies on this machine's disk.
    QString localFolderOf(RemoteEndpoint::Protocol protocol, const QString& remoteFolder) const
    {
        return protocol == RemoteEndpoint::Protocol::Sftp
                   ? remoteFolder
                   : QDir::cleanPath(ftps.publicFolder() + QStringLiteral("/..") + remoteFolder);
    }

    // A fresh remote folder for one test.
    QString remoteFolder(RemoteEndpoint::Protocol protocol, const QString& name) const
    {
        return protocol == RemoteEndpoint::Protocol::Sftp
                   ? QString(ssh.scratchFolder() + QLatin1Char('/') + name)
                   : QString(QStringLiteral("/pub/") + name);
    }

    RemoteEndpoint endpoint(RemoteEndpoint::Protocol protocol) const
    {
        RemoteEndpoint endpoint;
        endpoint.protocol = protocol;
        endpoint.host = QStringLiteral("127.0.0.1");
        if (protocol == RemoteEndpoint::Protocol::Sftp) {
            endpoint.port = ssh.port();
            endpoint.user = ssh.user();
            endpoint.keyFile = keyFile();
        } else {
            endpoint.port = ftps.port();
            endpoint.user = QStringLiteral("anonymous");
        }
        return endpoint;
    }
};

// A test run against each server: the servers start once for the suite, and
// a test of FTPS is skipped where vsftpd cannot serve (not root).
class StackServerTest : public ::testing::TestWithParam<RemoteEndpoint::Protocol> {
protected:
    static void SetUpTestSuite()
    {
        servers = new StackServers;
        const QString problem = servers->start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    static void TearDownTestSuite()
    {
        delete servers;
        servers = nullptr;
    }

    void SetUp() override
    {
        if (GetParam() == RemoteEndpoint::Protocol::Ftps && !servers->ftpsRunning)
            GTEST_SKIP() << "vsftpd can only serve sessions when started as root";
    }

    static inline StackServers* servers = nullptr;
};
