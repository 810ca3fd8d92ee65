// How long an upload takes to stop after キャンセル, against the real servers
// the tests use (sshd; vsftpd with TLS when run as root), for goals.sh. Each
// round starts a large upload through the uploader, as the window runs it,
// and calls cancel() from another thread at a random moment once its bytes
// flow. Prints the worst of the rounds for each server:
//   cancel-sftp.ms<TAB>MS
//   cancel-ftps.ms<TAB>MS
#include "PublishServers.h"

#include "page/PublishPlan.h"
#include "page/PublishUpload.h"
#include "platform/publish/Transports.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Protocol = RemoteEndpoint::Protocol;

constexpr qint64 kBigSize = qint64(256) << 20;

class AcceptEverything : public TransportPrompts {
public:
    bool acceptNewServer(const ServerIdentity&) override { return true; }
    std::optional<QString> secret(SecretKind, int attempt) override
    {
        return attempt == 1 ? std::optional(QStringLiteral("guest@")) : std::nullopt;
    }
    void secretAccepted(SecretKind, const QString&) override {}
};

// Milliseconds from cancel() to the uploader's return, or -1 when the round
// failed.
qint64 cancelOnce(const RemoteEndpoint& endpoint, const QString& trust, const QString& local,
                  const QString& remoteFolder)
{
    auto transport = Transports::make(endpoint, trust);
    AcceptEverything prompts;
    if (!transport->open(prompts)) {
        std::fprintf(stderr, "%s\n", qPrintable(transport->lastError().message));
        return -1;
    }
    PublishRecord record;
    PublishUpload::Uploader uploader(*transport, record, trust + QStringLiteral("/record.json"));
    PublishPlan::PlannedFile file;
    file.localPath = local;
    file.relativePath = QStringLiteral("big.bin");
    file.remotePath = remoteFolder + QStringLiteral("/big.bin");
    file.size = kBigSize;
    file.send = true;

    // Somewhere in the first tenth of the file.
    const qint64 cancelAt = (qint64(1) << 20) + QRandomGenerator::global()->bounded(kBigSize / 10);
    std::atomic_bool due{false};
    std::atomic<Clock::rep> cancelledAt{0};
    std::thread canceller([&] {
        while (!due.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cancelledAt.store(Clock::now().time_since_epoch().count());
        transport->cancel();
    });
    const PublishUpload::Result result =
        uploader.upload({file}, [&](const PublishUpload::Progress& progress) {
            if (progress.fileSent >= cancelAt)
                due.store(true);
        });
    const Clock::time_point returned = Clock::now();
    due.store(true);
    canceller.join();
    if (!result.cancelled)
        return -1;
    // The next round's uploader would remove the temporary file; this one
    // does it now so the server's disk does not fill.
    auto cleaner = Transports::make(endpoint, trust);
    if (cleaner->open(prompts)) {
        PublishUpload::Uploader(*cleaner, record, trust + QStringLiteral("/record.json"))
            .recover({remoteFolder});
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               returned - Clock::time_point(Clock::duration(cancelledAt.load())))
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = qEnvironmentVariableIsSet("RUNS") ? qEnvironmentVariableIntValue("RUNS") : 5;
    qunsetenv("SSH_AUTH_SOCK");
    QTemporaryDir work;
    qputenv("HOME", work.path().toLocal8Bit());
    const QString local = work.filePath(QStringLiteral("big.bin"));
    {
        QFile big(local);
        if (!big.open(QIODevice::WriteOnly) || !big.resize(kBigSize))
            return 1;
    }

    publish_servers::SshServer ssh;
    const QString key = work.filePath(QStringLiteral("id_ed25519"));
    if (!ssh.start() ||
        !publish_servers::run(QStringLiteral("ssh-keygen"),
                              {QStringLiteral("-q"), QStringLiteral("-t"),
                               QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
                               QStringLiteral("-f"), key}) ||
        !ssh.authorizeKey(key + QStringLiteral(".pub"))) {
        std::fprintf(stderr, "sshd did not start\n%s", qPrintable(ssh.log()));
        return 1;
    }
    publish_servers::FtpServer ftps;
    const bool withFtps = publish_servers::runningAsRoot() && ftps.start(true);

    struct Target {
        const char* name;
        RemoteEndpoint endpoint;
        QString remoteFolder;
    };
    QList<Target> targets;
    RemoteEndpoint sftp;
    sftp.protocol = Protocol::Sftp;
    sftp.host = QStringLiteral("127.0.0.1");
    sftp.port = ssh.port();
    sftp.user = ssh.user();
    sftp.keyFile = key;
    targets.append({"sftp", sftp, ssh.scratchFolder()});
    if (withFtps) {
        RemoteEndpoint ftp;
        ftp.protocol = Protocol::Ftps;
        ftp.host = QStringLiteral("127.0.0.1");
        ftp.port = ftps.port();
        ftp.user = QStringLiteral("anonymous");
        targets.append({"ftps", ftp, QStringLiteral("/pub")});
    }

    int status = 0;
    for (const Target& target : targets) {
        qint64 worst = 0;
        for (int round = 0; round < rounds && worst >= 0; ++round) {
            const qint64 waited =
                cancelOnce(target.endpoint, work.filePath(QStringLiteral("trust")), local,
                           target.remoteFolder);
            worst = waited < 0 ? -1 : std::max(worst, waited);
        }
        if (worst < 0) {
            status = 1;
            std::printf("cancel-%s.ms\t-\n", target.name);
        } else {
            std::printf("cancel-%s.ms\t%lld\n", target.name, static_cast<long long>(worst));
        }
    }
    return status;
}
