/*
 * Tests the planning half of a publish. Decide classifies one file from its local size and hash,
 * what the server reports for it and what the record says was sent. RemotePath and RemoteFolderOf
 * build server names. MakePlan applies the decision to each file of a FileSet, reading the server
 * through a FakeTransport and the record through a PublishRecord, and must leave the server
 * unchanged.
 */
#include "page/PublishPlan.h"

#include "FakeTransport.h"
#include "TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace PublishPlan;

namespace {

const QDateTime kUploaded(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
// Two hashes that differ; only their difference matters to the cases.
const QByteArray kShaA(64, 'a');
const QByteArray kShaB(64, 'b');

TEST(PublishPlanTest, DecidesEachFileAgainstTheRecordAndTheServer)
{
    // A file sent as 10 bytes with hash A, after which the server reported 12 bytes at kUploaded;
    // the two sizes differ so the cases show that the local size is checked against the first
    // field and the server's size against the third.
    const UploadedFile recorded{10, kShaA, 12, kUploaded};
    struct Case {
        const char* name;
        qint64 size;
        QByteArray sha;
        std::optional<RemoteFileInfo> server;
        std::optional<UploadedFile> recorded;
        FileState expected;
    };
    // Each row changes one thing from the recorded upload. A missing server file gives New
    // whatever the record says, a server file with no record gives ChangedOnServer even when its
    // size matches, and a null server time leaves the decision to the server size alone.
    const Case cases[] = {
        {"not on the server, never sent", 10, kShaA, std::nullopt, std::nullopt, FileState::New},
        {"sent once, deleted on the server since", 10, kShaA, std::nullopt, recorded,
         FileState::New},
        {"unchanged on both sides", 10, kShaA, RemoteFileInfo{12, kUploaded}, recorded,
         FileState::Same},
        {"changed here, same size", 10, kShaB, RemoteFileInfo{12, kUploaded}, recorded,
         FileState::Changed},
        {"changed here, other size", 11, kShaA, RemoteFileInfo{12, kUploaded}, recorded,
         FileState::Changed},
        {"server's file has another size", 10, kShaA, RemoteFileInfo{13, kUploaded}, recorded,
         FileState::ChangedOnServer},
        {"server's file has another time", 10, kShaA, RemoteFileInfo{12, kUploaded.addSecs(60)},
         recorded, FileState::ChangedOnServer},
        {"server tells no time: size decides", 10, kShaA, RemoteFileInfo{12, QDateTime()}, recorded,
         FileState::Same},
        {"on the server but never sent by us", 10, kShaA, RemoteFileInfo{10, kUploaded},
         std::nullopt, FileState::ChangedOnServer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decide(c.size, c.sha, c.server, c.recorded), c.expected) << c.name;
}

// RemotePath puts one slash between folder and path and adds a leading one, so an empty folder and
// "/" both place the file at the root; RemoteFolderOf drops the last name and gives "/" for a file
// at the root.
TEST(PublishPlanTest, RemotePathsJoinTheRemoteFolderAndThePathBelowTheRoot)
{
    EXPECT_EQ(RemotePath(QStringLiteral("/www/"), QStringLiteral("img/a.png")),
              QStringLiteral("/www/img/a.png"));
    EXPECT_EQ(RemotePath(QStringLiteral("www"), QStringLiteral("a.html")),
              QStringLiteral("/www/a.html"));
    EXPECT_EQ(RemotePath(QString(), QStringLiteral("a.html")), QStringLiteral("/a.html"));
    EXPECT_EQ(RemotePath(QStringLiteral("/"), QStringLiteral("a.html")), QStringLiteral("/a.html"));
    EXPECT_EQ(RemoteFolderOf(QStringLiteral("/www/img/a.png")), QStringLiteral("/www/img"));
    EXPECT_EQ(RemoteFolderOf(QStringLiteral("/a.html")), QStringLiteral("/"));
}

TEST(PublishPlanTest, PlansEveryFileOfTheSetAndSendsOnlyNewAndChanged)
{
    TempDir local;
    TempDir server;
    QDir().mkpath(local.path(QStringLiteral("img")));
    QDir().mkpath(server.path(QStringLiteral("www/img")));
    PublishFiles::FileSet set;
    set.localFolder = local.path();
    set.files = {local.write(QStringLiteral("index.html"), "page v2"),
                 local.write(QStringLiteral("img/same.png"), "same"),
                 local.write(QStringLiteral("img/new.png"), "new"),
                 local.write(QStringLiteral("img/theirs.png"), "ours")};
    // The server holds three of the four files under www: index.html with older bytes, same.png as
    // it is here and theirs.png with bytes written on the server; new.png exists only here.
    server.write(QStringLiteral("www/index.html"), "page v1");
    server.write(QStringLiteral("www/img/same.png"), "same");
    server.write(QStringLiteral("www/img/theirs.png"), "edited on the server");

    FakeTransport transport(server.path());
    const auto serverFile = [&](const char* path) {
        return *transport.stat(QString::fromUtf8(path));
    };
    PublishRecord record;
    // "page v2" and "page v3" are both 7 bytes, so only the hash shows the local change; the
    // server's size and time still match the record, so the server side counts as unchanged.
    record.set(QStringLiteral("/www/index.html"),
               {7, Sha256Of(set.files[0]) /* not what is there now */, 7,
                serverFile("/www/index.html").modified});
    record.set(QStringLiteral("/www/img/same.png"),
               {4, Sha256Of(set.files[1]), 4, serverFile("/www/img/same.png").modified});
    // Recorded as the 4 bytes "ours", while the server now holds a longer file: its size disagrees
    // with the record, its time, read after the write, agrees.
    record.set(QStringLiteral("/www/img/theirs.png"),
               {4, Sha256Of(set.files[3]), 4, serverFile("/www/img/theirs.png").modified});
    // The page changed here since it was sent.
    local.write(QStringLiteral("index.html"), "page v3");

    const auto plan = MakePlan(set, QStringLiteral("/www"), record, transport);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->files.size(), 4);
    // States follow the order of set.files; MakePlan marks only New and Changed to send.
    const FileState states[] = {FileState::Changed, FileState::Same, FileState::New,
                                FileState::ChangedOnServer};
    const bool sent[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan->files[i].state, states[i]) << i;
        EXPECT_EQ(plan->files[i].send, sent[i]) << i;
    }
    EXPECT_EQ(plan->files[2].remotePath, QStringLiteral("/www/img/new.png"));
    EXPECT_EQ(plan->files[3].relativePath, QStringLiteral("img/theirs.png"));
    EXPECT_EQ(plan->toSend().size(), 2);
    // The 7 bytes of "page v3" plus the 3 of "new".
    EXPECT_EQ(plan->bytesToSend(), 7 + 3);
    // The stat calls above left no log entry either, so an empty log shows MakePlan only read the
    // server.
    EXPECT_TRUE(transport.log.isEmpty()) << "planning changed the server";
    // Sha256Of returns the digest as 64 lowercase hex characters, the same form as the record's
    // hashes.
    EXPECT_EQ(Sha256Of(set.files[1]),
              QByteArray("0967115f2813a3541eaef77de9d9d5773f1c0c04314b0bbfe4ff3b3b1c55b5d5"));
}

TEST(PublishPlanTest, AServerFileMatchingThePendingEntryIsOurs)
{
    // A run stopped after renaming files into place and before recording
    // them: the record still describes the old files, the pending entries
    // the new ones.
    TempDir local;
    TempDir server;
    QDir().mkpath(server.path(QStringLiteral("www")));
    PublishFiles::FileSet set;
    set.localFolder = local.path();
    set.files = {local.write(QStringLiteral("a.html"), "new a"),
                 local.write(QStringLiteral("b.html"), "new b, edited again"),
                 local.write(QStringLiteral("c.html"), "new c")};
    server.write(QStringLiteral("www/a.html"), "new a");
    server.write(QStringLiteral("www/b.html"), "new b");
    server.write(QStringLiteral("www/c.html"), "someone else's");
    FakeTransport transport(server.path());
    const auto modified = [&](const char* path) {
        return transport.stat(QString::fromUtf8(path))->modified;
    };
    const QDateTime before = modified("/www/a.html").addSecs(-60);
    // Every recorded entry has a zero hash and a time a minute early, so the record alone would
    // call each server file changed; each outcome comes from the pending entries.
    PublishRecord record;
    for (const char* path : {"/www/a.html", "/www/b.html", "/www/c.html"})
        record.set(QString::fromUtf8(path), {5, QByteArray(64, '0'), 5, before});
    // a.html on the server and here both match its pending entry, so Same.
    record.setPending(QStringLiteral("/www/a.html"),
                      {5, Sha256Of(set.files[0]), 5, modified("/www/a.html")});
    // b.html's pending entry matches the server's bytes, but the local file changed again to 19
    // bytes, so Changed.
    record.setPending(QStringLiteral("/www/b.html"),
                      {5, PublishPlan::Sha256Of(server.path(QStringLiteral("www/b.html"))), 5,
                       modified("/www/b.html")});
    // c.html's pending entry is a second off the server's time and 5 bytes against 14, so the
    // server file is not ours.
    record.setPending(QStringLiteral("/www/c.html"),
                      {5, Sha256Of(set.files[2]), 5, modified("/www/c.html").addSecs(-1)});

    const auto plan = MakePlan(set, QStringLiteral("/www"), record, transport);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->files.size(), 3);
    EXPECT_EQ(plan->files[0].state, FileState::Same);
    EXPECT_EQ(plan->files[1].state, FileState::Changed);
    EXPECT_EQ(plan->files[2].state, FileState::ChangedOnServer);
}

TEST(PublishPlanTest, AServerThatFailsStopsThePlan)
{
    TempDir local;
    TempDir server;
    PublishFiles::FileSet set;
    set.localFolder = local.path();
    set.files = {local.write(QStringLiteral("index.html"), "page")};
    FakeTransport transport(server.path());
    // makeFolders uses up operation 1, so MakePlan's first question to the server, about
    // /index.html, fails.
    transport.dieAtOperation = 1;
    transport.makeFolders(QStringLiteral("/x")); // the server is gone from here on
    QString error;
    EXPECT_FALSE(MakePlan(set, QStringLiteral("/"), PublishRecord(), transport, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/index.html"))) << error.toStdString();
}

} // namespace
