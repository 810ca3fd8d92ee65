// The uploader on the real transports, cancelled from another thread as the
// window's キャンセル does.
#include "ScopedEnvironment.h"
#include "ScriptedPrompts.h"
#include "StackServers.h"
#include "TempDir.h"

#include "page/PublishPlan.h"
#include "page/PublishUpload.h"
#include "platform/publish/Transports.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using Protocol = RemoteEndpoint::Protocol;

namespace {

// Made sparse, so it costs no disk here.
constexpr qint64 kBigSize = qint64(32) << 20;

// Fixture whose transports each open to the server picked by the test parameter, with HOME pointed
// at the test's own folder and SSH_AUTH_SOCK unset for as long as the fixture lives.
class UploadCancelTest : public StackServerTest {
protected:
    std::unique_ptr<RemoteTransport> openedTransport() const
    {
        // The trust file lies in this test's fresh folder, so the server is unknown to it each
        // time and the scripted prompt must accept it.
        auto transport =
            Transports::make(servers->endpoint(GetParam()), m_dir.path(QStringLiteral("trust")));
        ScriptedPrompts prompts;
        prompts.acceptServer = true;
        prompts.passwords = {QStringLiteral("guest@")};
        // EXPECT rather than ASSERT, since ASSERT cannot return from a function that returns a
        // value; callers check the pointer instead.
        EXPECT_TRUE(transport->open(prompts)) << transport->lastError().message.toStdString();
        return transport;
    }

    // Size and hash are read from the local file when this is called, so it must be called after
    // the file is resized.
    static PublishPlan::PlannedFile planned(const QString& local, const QString& remote)
    {
        PublishPlan::PlannedFile file;
        file.localPath = local;
        file.relativePath = QFileInfo(local).fileName();
        file.remotePath = remote;
        file.size = QFileInfo(local).size();
        file.sha256 = PublishPlan::Sha256Of(local);
        file.send = true;
        return file;
    }

    TempDir m_dir;
    ScopedEnvironment m_home{"HOME", m_dir.path().toLocal8Bit()};
    ScopedEnvironment m_noAgent{"SSH_AUTH_SOCK", std::nullopt};
};

TEST_P(UploadCancelTest, CancelStopsTheRunAndTheNextRunRemovesTheTemporaryFileAndCompletes)
{
    using Clock = std::chrono::steady_clock;
    // The first upload sends the nine bytes "old bytes" and saves a record; recordBefore keeps
    // that record to compare against after the cancelled run.
    const QString remoteFolder =
        servers->remoteFolder(GetParam(), QStringLiteral("cancel")) + QStringLiteral("/www");
    const QString remote = remoteFolder + QStringLiteral("/big.bin");
    const QString serverFolder = servers->localFolderOf(GetParam(), remoteFolder);
    const QString local = m_dir.write(QStringLiteral("big.bin"), "old bytes");
    const QString recordPath = m_dir.path(QStringLiteral("record.json"));
    {
        auto transport = openedTransport();
        ASSERT_TRUE(transport);
        PublishRecord record;
        PublishUpload::Uploader uploader(*transport, record, recordPath);
        ASSERT_TRUE(uploader.upload({planned(local, remote)}).complete());
    }
    const QByteArray recordBefore = TempDir::read(recordPath);
    {
        QFile big(local);
        // Growing the file to 32 MiB changes it, so the next plan sends it again.
        ASSERT_TRUE(big.resize(kBigSize));
    }

    auto transport = openedTransport();
    ASSERT_TRUE(transport);
    std::optional<PublishRecord> record = PublishRecord::Load(recordPath);
    ASSERT_TRUE(record);
    PublishUpload::Uploader uploader(*transport, *record, recordPath);
    std::atomic_bool flowing{false};
    std::atomic<Clock::rep> cancelledAt{0};
    // Waits until 4 MiB of the file has been sent, notes the time, then cancels from this thread
    // while upload() blocks the test thread.
    std::thread canceller([&] {
        while (!flowing.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        cancelledAt.store(Clock::now().time_since_epoch().count());
        transport->cancel();
    });
    const PublishUpload::Result result =
        uploader.upload({planned(local, remote)}, [&](const PublishUpload::Progress& progress) {
            if (progress.fileSent >= (qint64(4) << 20))
                flowing.store(true);
        });
    const Clock::time_point returned = Clock::now();
    flowing.store(true); // lets the thread end even if no progress came
    canceller.join();
    // Latency from cancel() to upload() returning; it is printed, not asserted.
    const auto waited = returned - Clock::time_point(Clock::duration(cancelledAt.load()));
    std::printf("[ latency ] %s: the upload stopped %lld ms after cancel()\n",
                GetParam() == Protocol::Sftp ? "sftp" : "ftps",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));

    // A cancelled run reports nothing sent and leaves the old remote file and the saved record
    // untouched.
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.sent.isEmpty());
    EXPECT_EQ(TempDir::read(serverFolder + QStringLiteral("/big.bin")), QByteArray("old bytes"));
    EXPECT_EQ(TempDir::read(recordPath), recordBefore);
    const QFileInfoList left = QDir(serverFolder).entryInfoList(QDir::Files | QDir::Hidden);
    // Exactly two files remain: big.bin and a partial temporary file beside it. The entry that is
    // not big.bin is taken as the temporary file.
    ASSERT_EQ(left.size(), 2);
    const QFileInfo temporary = left[0].fileName() == QLatin1String("big.bin") ? left[1] : left[0];
    EXPECT_TRUE(PublishUpload::IsTemporaryName(temporary.fileName()));
    EXPECT_LT(temporary.size(), kBigSize) << "stopped before the transfer finished";

    auto next = openedTransport();
    ASSERT_TRUE(next);
    record = PublishRecord::Load(recordPath);
    ASSERT_TRUE(record);
    PublishUpload::Uploader again(*next, *record, recordPath);
    QString error;
    // recover() on the folder removes the leftover temporary file, so only big.bin is left before
    // the retry.
    ASSERT_TRUE(again.recover({remoteFolder}, &error)) << error.toStdString();
    EXPECT_EQ(QDir(serverFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("big.bin")});
    // Uses a fresh transport and the reloaded record; the full 32 MiB upload then replaces big.bin
    // and leaves no temporary file.
    const PublishUpload::Result completed = again.upload({planned(local, remote)});
    EXPECT_TRUE(completed.complete()) << completed.error.toStdString();
    EXPECT_EQ(QFileInfo(serverFolder + QStringLiteral("/big.bin")).size(), kBigSize);
    EXPECT_EQ(QDir(serverFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("big.bin")});
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadCancelTest,
                         ::testing::Values(Protocol::Sftp, Protocol::Ftps),
                         [](const ::testing::TestParamInfo<Protocol>& info) {
                             // Gives each instance the suffix Sftp or Ftps in its test name.
                             return info.param == Protocol::Sftp ? "Sftp" : "Ftps";
                         });

} // namespace
