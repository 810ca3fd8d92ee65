/*
 * Tests the Uploader against a FakeTransport, each test run both with renames that replace an
 * existing file and with renames that need the old file moved aside first. The fixture's publish
 * helper runs one publish as the program does: reload the record from disk, let recover clean what
 * an earlier run left, plan, and upload every file not Same. Checks cover the order of server
 * operations, the record and progress after a run, runs killed at each step or cancelled, a
 * refused file, and recovery sparing names that only look like its own.
 */
#include "page/PublishUpload.h"

#include "FakeTransport.h"
#include "TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace PublishPlan;
using namespace PublishUpload;

namespace {

const QString kRemoteFolder = QStringLiteral("/www");

// Every file on the server below its root, with its bytes.
QMap<QString, QByteArray> serverFiles(const QString& root)
{
    // Keys keep the leading slash, as "/www/index.html", to compare with oldServer and newServer;
    // Hidden is needed because temporary and aside names start with a dot.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(root.size()), TempDir::read(path));
    }
    return files;
}

// A site of two pages and a picture in a folder the server does not have
// yet; the server holds the old pages (sent before, so recorded) and files
// of its own.
class PublishUploadTest : public ::testing::TestWithParam<bool> {
protected:
    // Also called once per step by the kill test, so it empties both folders and the record before
    // rebuilding the same state.
    void SetUp() override
    {
        m_record = PublishRecord();
        for (const TempDir* dir : {&m_local, &m_server})
            QDir(dir->path()).removeRecursively();
        QDir().mkpath(m_local.path(QStringLiteral("img")));
        m_set.localFolder = m_local.path();
        m_set.files = {m_local.write(QStringLiteral("index.html"), "new index page"),
                       m_local.write(QStringLiteral("about.html"), "new about"),
                       m_local.write(QStringLiteral("img/new.png"), "new picture bytes")};
        QDir().mkpath(m_server.path(QStringLiteral("www")));
        for (const auto& [path, bytes] : oldServer().asKeyValueRange())
            m_server.write(path.mid(1), bytes);
        FakeTransport transport(m_server.path());
        // Only the two pages are recorded, with the size, hash and time the server holds now, so
        // planning treats them as ours and unchanged there; theirs.txt and the lookalike are never
        // recorded.
        for (const QString& page :
             {QStringLiteral("/www/index.html"), QStringLiteral("/www/about.html")}) {
            const auto info = transport.stat(page);
            m_record.set(page, {info->size, Sha256Of(transport.localPath(page)), info->size,
                                info->modified});
        }
        ASSERT_TRUE(m_record.save(recordPath()));
    }

    // The lookalike has two characters where the upload pattern wants eight hex digits, so no
    // cleanup may touch it.
    static QMap<QString, QByteArray> oldServer()
    {
        return {{QStringLiteral("/www/index.html"), "old index"},
                {QStringLiteral("/www/about.html"), "old about page"},
                {QStringLiteral("/www/theirs.txt"), "not ours"},
                {QStringLiteral("/www/.folvane-upload-zz.tmp"), "not our pattern"}};
    }
    // A complete publish leaves the old server with the three local files written over or added,
    // theirs.txt and the lookalike untouched.
    QMap<QString, QByteArray> newServer() const
    {
        QMap<QString, QByteArray> files = oldServer();
        files[QStringLiteral("/www/index.html")] = "new index page";
        files[QStringLiteral("/www/about.html")] = "new about";
        files[QStringLiteral("/www/img/new.png")] = "new picture bytes";
        return files;
    }

    QString recordPath() const { return m_local.path(QStringLiteral("record.json")); }

    std::unique_ptr<FakeTransport> transport() const
    {
        // A fresh fake per run keeps its log and its die or cancel settings to that run; the test
        // parameter picks replacing renames.
        auto fake = std::make_unique<FakeTransport>(m_server.path());
        fake->replaces = GetParam();
        return fake;
    }

    // One publish as the program runs it: clean up, plan, send what is not
    // the same (also what changed on the server: the user ticked it).
    Result publish(FakeTransport& fake, const std::function<void(const Progress&)>& progress = {})
    {
        // Reloaded each run, so what a killed run saved before dying is all the next run knows.
        auto record = PublishRecord::Load(recordPath());
        EXPECT_TRUE(record);
        Uploader uploader(fake, *record, recordPath());
        QString error;
        if (!uploader.recover({kRemoteFolder, kRemoteFolder + QStringLiteral("/img")}, &error))
            return Result{{}, {}, false, true, error};
        auto plan = MakePlan(m_set, kRemoteFolder, *record, fake, &error);
        if (!plan)
            return Result{{}, {}, false, true, error};
        for (PlannedFile& file : plan->files)
            file.send = file.state != FileState::Same;
        return uploader.upload(plan->toSend(), progress);
    }

    TempDir m_local;
    TempDir m_server;
    PublishFiles::FileSet m_set;
    PublishRecord m_record;
};

TEST_P(PublishUploadTest, AFileRenamedIntoPlaceButNotRecordedIsOursForTheNextRun)
{
    // The run dies at the first page's final rename; making that rename here
    // leaves the server as a run killed right after it would.
    auto dying = transport();
    // Both counts land on the first page's final rename: replacing runs mkdir, upload, rename;
    // aside runs mkdir, upload, rename aside, rename into place.
    dying->dieAtOperation = GetParam() ? 3 : 4;
    EXPECT_FALSE(publish(*dying).complete());
    const QStringList temporaries = QDir(m_server.path(QStringLiteral("www")))
                                        .entryList({QStringLiteral(".folvane-upload-????????.tmp")},
                                                   QDir::Files | QDir::Hidden);
    ASSERT_EQ(temporaries.size(), 1);
    // In aside mode the old page was already renamed away, so there is nothing to remove.
    QFile::remove(m_server.path(QStringLiteral("www/index.html")));
    ASSERT_TRUE(QFile::rename(m_server.path(QStringLiteral("www/")) + temporaries[0],
                              m_server.path(QStringLiteral("www/index.html"))));

    auto next = transport();
    const auto record = PublishRecord::Load(recordPath());
    ASSERT_TRUE(record);
    const auto plan = MakePlan(m_set, kRemoteFolder, *record, *next);
    ASSERT_TRUE(plan);
    // No finished run recorded this page, yet it is Same: what the stopped run saved before
    // renaming identifies it as ours.
    EXPECT_EQ(plan->files[0].state, FileState::Same);
    EXPECT_EQ(plan->files[1].state, FileState::Changed);
    const Result result = publish(*next);
    EXPECT_TRUE(result.complete()) << result.error.toStdString();
    // The finished server equals newServer, so recovery also cleared any aside file the first run
    // left.
    EXPECT_EQ(result.sent, (QStringList{"/www/about.html", "/www/img/new.png"}));
    EXPECT_EQ(serverFiles(m_server.path()), newServer());

    // The page changes again and the next run dies before its rename: the
    // page the stopped run placed is still known as ours.
    m_local.write(QStringLiteral("index.html"), "newer index page");
    auto dyingAgain = transport();
    // Operation 3 is the final rename when replacing and the rename aside otherwise, so the newer
    // page never reaches its name.
    dyingAgain->dieAtOperation = 3;
    EXPECT_FALSE(publish(*dyingAgain).complete());
    auto last = transport();
    const auto lastRecord = PublishRecord::Load(recordPath());
    ASSERT_TRUE(lastRecord);
    const auto lastPlan = MakePlan(m_set, kRemoteFolder, *lastRecord, *last);
    ASSERT_TRUE(lastPlan);
    // Changed, not ChangedOnServer: the server's page is still matched as ours, so only the local
    // edit counts.
    EXPECT_EQ(lastPlan->files[0].state, FileState::Changed);
}

TEST_P(PublishUploadTest, SendsUnderATemporaryNameAndRenamesIntoPlace)
{
    auto fake = transport();
    QList<Progress> reports;
    const Result result = publish(*fake, [&](const Progress& p) { reports << p; });
    ASSERT_TRUE(result.complete()) << result.error.toStdString();
    EXPECT_EQ(result.sent, (QStringList{"/www/index.html", "/www/about.html", "/www/img/new.png"}));
    EXPECT_EQ(serverFiles(m_server.path()), newServer());

    // Each file: written under a temporary name in its folder, then renamed.
    QStringList shapes;
    // Each entry is copied so any temporary name, whose eight hex digits are not fixed here,
    // compares as TMP.
    for (QString entry : fake->log) {
        entry.replace(QRegularExpression(QStringLiteral("\\.folvane-upload-[0-9a-f]{8}\\.tmp")),
                      QStringLiteral("TMP"));
        shapes << entry;
    }
    // Each folder is made once before its first file; each file goes to a temporary in its own
    // folder and is renamed over its final name.
    const QStringList replacing{
        "mkdir /www",
        "upload /www/TMP",
        "rename /www/TMP /www/index.html",
        "upload /www/TMP",
        "rename /www/TMP /www/about.html",
        "mkdir /www/img",
        "upload /www/img/TMP",
        "rename /www/img/TMP /www/img/new.png",
    };
    // An existing file is renamed aside before the temporary takes its name and removed after;
    // new.png has no old file, so it needs neither step.
    const QStringList aside{
        "mkdir /www",
        "upload /www/TMP",
        "rename /www/index.html /www/.folvane-aside.index.html",
        "rename /www/TMP /www/index.html",
        "remove /www/.folvane-aside.index.html",
        "upload /www/TMP",
        "rename /www/about.html /www/.folvane-aside.about.html",
        "rename /www/TMP /www/about.html",
        "remove /www/.folvane-aside.about.html",
        "mkdir /www/img",
        "upload /www/img/TMP",
        "rename /www/img/TMP /www/img/new.png",
    };
    EXPECT_EQ(shapes, GetParam() ? replacing : aside);

    // The record holds what was sent and what the server said after.
    const auto record = PublishRecord::Load(recordPath());
    ASSERT_TRUE(record);
    // Each sent file's entry holds the hash of the bytes now on the server and the size and time
    // stat reports now, and no pending entry is left.
    for (const QString& path : result.sent) {
        const auto entry = record->find(path);
        ASSERT_TRUE(entry) << path.toStdString();
        EXPECT_EQ(entry->sha256, Sha256Of(fake->localPath(path)));
        EXPECT_EQ(entry->serverSize, fake->stat(path)->size);
        EXPECT_EQ(entry->serverTime, fake->stat(path)->modified);
        EXPECT_FALSE(record->findPending(path));
    }

    // Progress by file and bytes, ending with everything sent.
    ASSERT_FALSE(reports.isEmpty());
    // fileIndex counts from 0, so 2 is the last of 3 files; 14, 9 and 17 are the lengths of the
    // three new contents.
    EXPECT_EQ(reports.last().fileIndex, 2);
    EXPECT_EQ(reports.last().fileCount, 3);
    EXPECT_EQ(reports.last().totalSent, reports.last().totalSize);
    EXPECT_EQ(reports.last().totalSize, 14 + 9 + 17);
    EXPECT_TRUE(
        std::is_sorted(reports.cbegin(), reports.cend(), [](const Progress& a, const Progress& b) {
            return a.totalSent < b.totalSent;
        }));

    // A second publish finds everything the same and sends nothing.
    auto again = transport();
    const Result second = publish(*again);
    EXPECT_TRUE(second.complete());
    EXPECT_TRUE(second.sent.isEmpty());
    // With nothing to clean or send, no operation is logged: recovery ignores the lookalike.
    EXPECT_TRUE(again->log.isEmpty()) << again->log.join(QLatin1Char('\n')).toStdString();
}

// Each changing operation in turn is the last one the server sees, as when
// the program is killed there; also in the middle of a file's bytes. The
// server must hold every file whole, old or new, and the next run completes
// and leaves nothing of its own behind.
TEST_P(PublishUploadTest, ARunKilledAtAnyStepLeavesWholeFilesAndTheNextRunCompletes)
{
    // Step is the operation the run dies at; the loop ends at the first step past everything a
    // full publish does, and 40 bounds it.
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        SetUp();
        auto killed = transport();
        killed->dieAtOperation = step;
        // Step 2 is the first upload, so dying at its fifth byte leaves a partial temporary file.
        if (step == 2)
            killed->dieAtByte = 5; // inside the first file
        const Result interrupted = publish(*killed);

        const QMap<QString, QByteArray> before = oldServer();
        const QMap<QString, QByteArray> after = newServer();
        for (const auto& [path, bytes] : serverFiles(m_server.path()).asKeyValueRange()) {
            const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            if (IsTemporaryName(name))
                continue;
            // FinalNameOfAside is empty for any name that is not an aside name.
            const QString finalName = FinalNameOfAside(name);
            if (!finalName.isEmpty()) {
                // An old file renamed aside, its final name not yet taken.
                const QString finalPath =
                    path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + finalName;
                EXPECT_FALSE(GetParam()) << "an aside with a replacing rename";
                EXPECT_EQ(bytes, before.value(finalPath)) << path.toStdString();
                continue;
            }
            // Any other file must be whole, its old bytes or its new ones.
            EXPECT_TRUE(bytes == before.value(path) || bytes == after.value(path))
                << path.toStdString() << ": " << bytes.toStdString();
        }

        auto next = transport();
        // Whatever the killed run left, the next run must end with exactly newServer, no temporary
        // or aside file included.
        const Result completed = publish(*next);
        ASSERT_TRUE(completed.complete()) << completed.error.toStdString();
        EXPECT_EQ(serverFiles(m_server.path()), newServer());
        if (interrupted.complete())
            break;
        ASSERT_LT(step, 40) << "the run never completed";
    }
}

TEST_P(PublishUploadTest, CancelStopsAtOnceAndKeepsWhatWasSent)
{
    auto fake = transport();
    // The 14 bytes of the index page plus 4 into about.html.
    fake->cancelAtByte = 14 + 4; // in the second file
    int reportsAfterCancel = 0;
    const Result result = publish(*fake, [&](const Progress&) {
        if (fake->cancelled())
            ++reportsAfterCancel;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(result.sent, QStringList{"/www/index.html"});
    EXPECT_LE(reportsAfterCancel, 1);
    const QMap<QString, QByteArray> files = serverFiles(m_server.path());
    EXPECT_EQ(files.value("/www/index.html"), "new index page");
    EXPECT_EQ(files.value("/www/about.html"), "old about page");
    EXPECT_FALSE(files.contains("/www/img/new.png"));
    // The last operation is the second file's upload, so no rename followed the cancel.
    EXPECT_TRUE(fake->log.last().startsWith(QLatin1String("upload /www/.folvane-upload-")));

    const auto record = PublishRecord::Load(recordPath());
    // The page sent before the cancel is recorded with its new hash; about.html keeps the entry
    // SetUp gave it.
    EXPECT_EQ(record->find("/www/index.html")->sha256, Sha256Of(m_set.files[0]));
    EXPECT_EQ(record->find("/www/about.html")->sha256, m_record.find("/www/about.html")->sha256);

    auto next = transport();
    ASSERT_TRUE(publish(*next).complete());
    EXPECT_EQ(serverFiles(m_server.path()), newServer());
}

TEST_P(PublishUploadTest, AFileTheServerRefusesFailsAloneAndLeavesNoTemporaryFile)
{
    // A folder stands where the picture's folder should be a file's name.
    QDir().mkpath(m_server.path(QStringLiteral("www/about.html.d")));
    // about.html becomes a folder of that name, so sending that page fails while the other files
    // go on.
    QFile::remove(m_server.path(QStringLiteral("www/about.html")));
    QDir().mkpath(m_server.path(QStringLiteral("www/about.html")));
    auto fake = transport();
    const Result result = publish(*fake);
    EXPECT_FALSE(result.complete());
    EXPECT_FALSE(result.stopped);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed[0].remotePath, QStringLiteral("/www/about.html"));
    EXPECT_FALSE(result.failed[0].message.isEmpty());
    EXPECT_EQ(result.sent, (QStringList{"/www/index.html", "/www/img/new.png"}));
    // No recovery ran since the failure, so the refused file's temporary was removed by the run
    // itself.
    for (const QString& path : serverFiles(m_server.path()).keys())
        EXPECT_FALSE(IsTemporaryName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)))
            << path.toStdString();
    EXPECT_FALSE(PublishRecord::Load(recordPath())->find("/www/img/new.png")->sha256.isEmpty());
}

// Names the two runs Replacing and Aside after the parameter.
INSTANTIATE_TEST_SUITE_P(Rename, PublishUploadTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return info.param ? std::string("Replacing") : std::string("Aside");
                         });

// Each case runs only recover, with an empty record, and compares the whole server after; /missing
// does not exist and recover must still succeed.
TEST(PublishRecoveryTest, CleansOnlyWhatAnInterruptedRunOfOursLeft)
{
    struct Case {
        const char* name;
        QMap<QString, QByteArray> before;
        QMap<QString, QByteArray> after;
    };
    const QString tmp = QStringLiteral("/www/.folvane-upload-0123abcd.tmp");
    // An aside whose final name is free is renamed back and the temporary deleted; one whose final
    // name is taken is deleted. Lookalikes lack the hex digits, the leading dot or the prefix, and
    // stay.
    const Case cases[] = {
        {"a temporary file is removed",
         {{"/www/a.html", "a"}, {tmp, "partial"}},
         {{"/www/a.html", "a"}}},
        {"an aside whose name is gone is put back",
         {{"/www/.folvane-aside.a.html", "old"}, {tmp, "new"}},
         {{"/www/a.html", "old"}}},
        {"an aside whose new file is in place is deleted",
         {{"/www/.folvane-aside.a.html", "old"}, {"/www/a.html", "new"}},
         {{"/www/a.html", "new"}}},
        {"names like ours but not ours stay",
         {{"/www/.folvane-upload-zz.tmp", "1"}, {"/www/folvane-aside.a", "2"}, {"/www/x.tmp", "3"}},
         {{"/www/.folvane-upload-zz.tmp", "1"},
          {"/www/folvane-aside.a", "2"},
          {"/www/x.tmp", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir server;
        for (const auto& [path, bytes] : c.before.asKeyValueRange()) {
            QDir().mkpath(server.path(QStringLiteral("www")));
            server.write(path.mid(1), bytes);
        }
        FakeTransport fake(server.path());
        PublishRecord record;
        Uploader uploader(fake, record, server.path(QStringLiteral("record.json")));
        ASSERT_TRUE(uploader.recover({QStringLiteral("/www"), QStringLiteral("/missing")}));
        EXPECT_EQ(serverFiles(server.path()), c.after);
    }
}

} // namespace
