/*
 * Checks that ProcessIdentities::current() names this process by its pid and a non-empty start
 * mark, and that isRunning() accepts it. isRunning() also accepts the bare pid with no mark, and
 * refuses that pid with a different mark, the pid of an ended child, and the pids 0 and -1.
 */
#include "platform/ProcessIdentity.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(ProcessIdentity, OnlyThatVeryProcessCountsAsRunning)
{
    const ProcessIdentity self = ProcessIdentities::current();
    EXPECT_EQ(self.pid, QCoreApplication::applicationPid());
    EXPECT_FALSE(self.startMark.isEmpty());
    EXPECT_TRUE(ProcessIdentities::isRunning(self));
    EXPECT_TRUE(ProcessIdentities::isRunning({self.pid, QString()}))
        << "without a mark the id decides";
    // The mark is one this process cannot have, standing for a later process that was given the
    // same id.
    EXPECT_FALSE(ProcessIdentities::isRunning({self.pid, QStringLiteral("another-boot:1")}))
        << "a later process given the same id";

    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // The pid is read before waiting, because QProcess reports 0 once the process is no longer
    // running.
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_GT(endedPid, 0);
    EXPECT_FALSE(ProcessIdentities::isRunning({endedPid, QString()}));
    EXPECT_FALSE(ProcessIdentities::isRunning({0, QString()}));
    EXPECT_FALSE(ProcessIdentities::isRunning({-1, QString()}));
}

} // namespace
