#pragma once

#include "platform/publish/RemoteTransport.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// A folder or file that is not on the server reads as "no such": a remote
// error without a message, for listing and for stat alike.
inline void expectMissingReadsAsNoSuch(RemoteTransport& transport, const QString& folder)
{
    using Kind = TransportError::Kind;
    EXPECT_FALSE(transport.listFiles(folder + QStringLiteral("/missing")));
    EXPECT_EQ(transport.lastError().kind, Kind::Remote);
    EXPECT_TRUE(transport.lastError().message.isEmpty()) << "no such folder";
    EXPECT_FALSE(transport.stat(folder + QStringLiteral("/missing/写真.jpg")));
    EXPECT_EQ(transport.lastError().kind, Kind::Remote);
    EXPECT_TRUE(transport.lastError().message.isEmpty()) << "no such file in no such folder";
}

// Starts a large upload, calls cancel() from another thread once bytes flow,
// and checks that the upload fails with Cancelled within a second of it.
inline void expectCancelWithinASecond(RemoteTransport& transport, const QString& scratchFolder,
                                      const QString& remotePath)
{
    using Clock = std::chrono::steady_clock;
    const QString big = scratchFolder + QStringLiteral("/big.bin");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(4) << 30)); // sparse: nothing is written locally
    }
    std::atomic_bool flowing{false};
    std::atomic<Clock::rep> cancelledAt{0};
    std::thread canceller([&] {
        while (!flowing.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelledAt.store(Clock::now().time_since_epoch().count());
        transport.cancel();
    });
    const bool done = transport.upload(big, remotePath, [&](qint64 sent) {
        if (sent >= 256 * 1024)
            flowing.store(true);
    });
    const Clock::time_point returned = Clock::now();
    flowing.store(true); // lets the thread end even if no progress came
    canceller.join();
    QFile::remove(big);

    EXPECT_FALSE(done);
    EXPECT_EQ(transport.lastError().kind, TransportError::Kind::Cancelled);
    const auto waited = returned - Clock::time_point(Clock::duration(cancelledAt.load()));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 1000);
}
