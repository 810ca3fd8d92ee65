// folvane-build --publish run as a process, as a user runs it, against the
// real sshd and vsftpd the tests start.
#include "FolderSnapshot.h"
#include "PublishChildEnvironment.h"
#include "StackServers.h"
#include "TempDir.h"

#include "core/SiteSettings.h"
#include "page/PublishUpload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

using Protocol = RemoteEndpoint::Protocol;

namespace {

// A text as a readable failure message.
std::string show(const QString& text)
{
    return text.toStdString();
}

// Outcome of one folvane-build run as finish() collects it; transcript() joins standard output
// then standard error for failure messages.
struct CommandRun {
    bool finished = false; // exited by itself, not by a signal
    // Stays -1 until finish() fills it, and is only meaningful when finished is true, since Qt
    // gives no real exit code for a process that died by a signal.
    int exitCode = -1;
    QString out;
    QString err;

    std::string transcript() const { return show(out + err); }
};

// What each file of the plan is called, by path below the site's root.
QMap<QString, QString> planOf(const QString& out)
{
    // Matches plan lines made of two spaces, a state label without spaces, two spaces, the path
    // and its size: "  新規  index.html (512 バイト)" gives plan["index.html"] = "新規". The 送る予定 total
    // line does not start with two spaces, so it never matches.
    static const QRegularExpression line(QStringLiteral("^  (\\S+)  (.+) \\(\\d+ バイト\\)"));
    QMap<QString, QString> plan;
    for (const QString& text : out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        // A path that appears twice keeps the label of its last line, since QMap::insert replaces.
        if (match.hasMatch())
            plan.insert(match.captured(2), match.captured(1));
    }
    return plan;
}

QStringList sentLines(const QString& out)
{
    QStringList sent;
    for (const QString& text : out.split(QLatin1Char('\n')))
        if (text.startsWith(QStringLiteral("送信: ")))
            sent << text.mid(4);
    return sent;
}

// Seeded, so the same seed always gives the same bytes; a generation can be rebuilt later and
// compared byte for byte. bounded(256) gives each byte a value from 0 to 255.
QByteArray randomBytes(quint32 seed, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

const QString kPhotoFolder = QStringLiteral("img/2024/");

QString photo(int number)
{
    // photo(7) is "img/2024/photo07.jpg"; the two-digit padding keeps the photos in number order
    // when sorted as text.
    return kPhotoFolder + QStringLiteral("photo%1.jpg").arg(number, 2, 10, QLatin1Char('0'));
}

// A site of twenty files in six folders: the page; two style sheets whose
// url()s name two more pictures; a script, an icon and a document; twelve
// photos, one of them only in a srcset. Every file differs by generation.
QMap<QString, QByteArray> siteFiles(int generation)
{
    // The mark goes into every text file, so each generation's text differs from the last.
    const QByteArray mark = "generation " + QByteArray::number(generation);
    QByteArray page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + mark +
                      "</title>\n"
                      "<link rel=\"stylesheet\" href=\"css/style.css\">\n"
                      "<link rel=\"stylesheet\" href=\"css/print.css\" media=\"print\">\n"
                      "<link rel=\"icon\" href=\"favicon.ico\">\n"
                      "<script src=\"js/site.js\"></script></head>\n<body>\n";
    // Photos 1 to 11 get an img tag each; the eleventh also names photo 12 in its srcset, so photo
    // 12 is reachable only through srcset.
    for (int number = 1; number <= 11; ++number)
        page += "<img src=\"" + photo(number).toUtf8() + "\"" +
                (number == 11 ? " srcset=\"" + photo(12).toUtf8() + " 2x\"" : QByteArray()) + ">\n";
    page += "<a href=\"docs/guide.pdf\">guide</a>\n</body></html>\n";

    QMap<QString, QByteArray> files;
    files.insert(QStringLiteral("index.html"), page);
    files.insert(QStringLiteral("css/style.css"),
                 "/* " + mark +
                     " */\nbody { background: url(\"../img/bg.png\") }\n"
                     ".dot { background-image: url(../img/ptn/dot.png) }\n");
    files.insert(QStringLiteral("css/print.css"),
                 "/* " + mark +
                     " */\n@media print { .dot { background: url('../img/ptn/dot.png') } }\n");
    files.insert(QStringLiteral("js/site.js"), "// " + mark + "\nconsole.log(1);\n");
    // Seeds are generation × 1000 plus a per-file offset below 1000 (photos use 11 to 22), so
    // generations never share a seed: generation 1 uses 1001 to 1004 and 1011 to 1022.
    const quint32 seed = quint32(generation) * 1000;
    files.insert(QStringLiteral("img/bg.png"), randomBytes(seed + 1, 3000));
    files.insert(QStringLiteral("img/ptn/dot.png"), randomBytes(seed + 2, 700));
    files.insert(QStringLiteral("favicon.ico"), randomBytes(seed + 3, 1150));
    files.insert(QStringLiteral("docs/guide.pdf"),
                 "%PDF-1.4 " + mark + randomBytes(seed + 4, 9000));
    for (int number = 1; number <= 12; ++number)
        files.insert(photo(number), randomBytes(seed + 10 + quint32(number), 4000 + 1500 * number));
    return files;
}

// A small site for the many killed runs: a page, a style sheet with a
// picture and three photos, in two folders; each file differs by generation.
QMap<QString, QByteArray> smallSiteFiles(int generation)
{
    const QByteArray mark = "generation " + QByteArray::number(generation);
    const quint32 seed = quint32(generation) * 1000;
    // Six files whose paths are the same in every generation, so the old and fresh maps share
    // their keys, which expectOldOrNew relies on.
    return {
        {QStringLiteral("index.html"),
         "<title>" + mark +
             "</title><link rel=\"stylesheet\" href=\"s.css\">"
             "<img src=\"img/a.jpg\"><img src=\"img/b.jpg\"><img src=\"img/c.jpg\">\n"},
        {QStringLiteral("s.css"), "/* " + mark + " */ body { background: url(img/bg.png) }"},
        {QStringLiteral("img/bg.png"), randomBytes(seed + 1, 2500)},
        {QStringLiteral("img/a.jpg"), randomBytes(seed + 2, 30000)},
        {QStringLiteral("img/b.jpg"), randomBytes(seed + 3, 8000)},
        {QStringLiteral("img/c.jpg"), randomBytes(seed + 4, 60000)},
    };
}

// Each test runs once per protocol. SetUp stores one site that points at a fresh remote folder on
// the started servers, and the helpers run folvane-build as a child process against that site.
class PublishCommandTest : public StackServerTest {
protected:
    void SetUp() override
    {
        StackServerTest::SetUp();
        // When the base class skipped the test because there are no servers, nothing is configured
        // and gtest does not run the body.
        if (IsSkipped())
            return;
        // The static counter gives every test in the process its own remote folder (site1, site2,
        // …) across both protocols, so no test sees another's uploads.
        static int folders = 0;
        const QString name = QStringLiteral("site%1").arg(++folders);
        m_site.name = QStringLiteral("diary");
        m_site.localFolder = m_dir.path(QStringLiteral("site"));
        m_site.protocol = GetParam();
        const RemoteEndpoint endpoint = servers->endpoint(GetParam());
        m_site.host = endpoint.host;
        m_site.port = endpoint.port;
        m_site.user = endpoint.user;
        m_site.keyFile = endpoint.keyFile;
        m_site.remoteFolder = servers->remoteFolder(GetParam(), name) + QStringLiteral("/www");
        QString error;
        // The settings go under m_dir, the same temporary tree the child's environment is built
        // from, so a failed write stops the test before any run.
        ASSERT_TRUE(SiteSettings::SiteStore(m_dir.path(QStringLiteral("config/folvane/sites")))
                        .write(m_site, &error))
            << show(error);
    }

    // The server's copy of the site, on this machine's disk.
    QString serverFolder() const { return servers->localFolderOf(GetParam(), m_site.remoteFolder); }
    // Where the child keeps its publish record inside that tree; the dry-run test snapshots it.
    QString recordFolder() const { return m_dir.path(QStringLiteral("state/folvane/publish")); }
    QString page() const { return m_site.localFolder + QStringLiteral("/index.html"); }

    // Writes each file below the local site folder, making parent folders first; it overwrites
    // existing files and leaves files outside the map alone, so passing one entry changes just
    // that file.
    void writeLocal(const QMap<QString, QByteArray>& files) const
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = m_site.localFolder + QLatin1Char('/') + it.key();
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(*it) == it->size())
                << show(path);
        }
    }

    // Starts folvane-build --publish with its own home, settings and state;
    // only argv and, for FTPS, the password on standard input.
    void start(QProcess& process, const QStringList& options, const QString& target) const
    {
        process.setProcessEnvironment(PublishChildEnvironment(m_dir));
        QStringList arguments{QStringLiteral("--publish")};
        arguments += options;
        // Only FTPS signs in with a password here; SFTP uses the key file stored with the site.
        if (GetParam() != Protocol::Sftp)
            arguments << QStringLiteral("--password-stdin");
        arguments << target;
        process.start(QStringLiteral(FOLVANE_BUILD_EXECUTABLE), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
        if (GetParam() != Protocol::Sftp) {
            // One line of password, then the channel is closed below, so the child reads end of
            // input right after it.
            process.write("guest@\n");
            process.waitForBytesWritten(10000); // no event loop runs to send it later
        }
        process.closeWriteChannel();
    }

    static CommandRun finish(QProcess& process)
    {
        CommandRun run;
        // Allows a minute for the run, then kills it; the extra five seconds let a killed child be
        // reaped so its exit status is final.
        if (!process.waitForFinished(60000))
            process.kill();
        process.waitForFinished(5000);
        run.finished = process.exitStatus() == QProcess::NormalExit;
        run.exitCode = process.exitCode();
        // Read only after the exit: any text a caller already took with waitForOutput is not in
        // run.out.
        run.out += QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    CommandRun publish(const QStringList& options = {}, const QString& target = QString()) const
    {
        QProcess process;
        // An empty target means the site's index.html.
        start(process, options, target.isEmpty() ? page() : target);
        return finish(process);
    }

    // Reads the process's output until it holds `text`; false when the
    // process ends first.
    static bool waitForOutput(QProcess& process, QString& out, const QString& text)
    {
        // Output arrives in pieces, so it is appended and searched as a whole, which also finds a
        // marker split across two reads; each wait allows 30 seconds of silence.
        while (!out.contains(text)) {
            if (!process.waitForReadyRead(30000))
                return false;
            out += QString::fromUtf8(process.readAllStandardOutput());
        }
        return true;
    }

    // Temporary tree that holds the local site, the settings and the child's state.
    TempDir m_dir;
    SiteSettings::Site m_site;
};

// The first run trusts the unknown server through --accept-new-host and sends all 20 files as new.
// The second run, after one photo changed, must plan the other 19 as 同じ and send only that photo.
TEST_P(PublishCommandTest, TwentyFileSiteIsPublishedThenOnlyTheChangedPictureIsSent)
{
    QMap<QString, QByteArray> files = siteFiles(1);
    ASSERT_EQ(files.size(), 20);
    writeLocal(files);

    const CommandRun first = publish({QStringLiteral("--accept-new-host")});
    ASSERT_TRUE(first.finished && first.exitCode == 0) << first.transcript();
    const QMap<QString, QString> firstPlan = planOf(first.out);
    EXPECT_EQ(firstPlan.keys(), files.keys());
    // removeDuplicates returns how many entries it removed: 20 equal labels lose 19, which is
    // size() - 1, so every file shares one label; the next line checks that it is 新規.
    EXPECT_EQ(QStringList(firstPlan.values()).removeDuplicates(), firstPlan.size() - 1)
        << "every file is 新規";
    EXPECT_EQ(firstPlan.value(QStringLiteral("index.html")), QStringLiteral("新規"));
    EXPECT_EQ(sentLines(first.out).size(), 20);
    // Every folder was made; no temporary or aside file is left.
    EXPECT_EQ(ContentsOfFolder(serverFolder()), files);

    // Facts of the server files before the second run; comparing them afterwards shows the
    // unchanged files were not rewritten.
    const QMap<QString, FileFacts> before = SnapshotFolder(serverFolder());
    // Photo 7 was 14500 bytes (4000 + 1500 × 7) and now has 12345, which is the total the second
    // run must report.
    files[photo(7)] = randomBytes(77, 12345);
    writeLocal({{photo(7), files[photo(7)]}});

    const CommandRun second = publish();
    ASSERT_TRUE(second.finished && second.exitCode == 0) << second.transcript();
    QMap<QString, QString> expectedPlan;
    for (const QString& path : files.keys())
        expectedPlan.insert(path,
                            path == photo(7) ? QStringLiteral("変更") : QStringLiteral("同じ"));
    EXPECT_EQ(planOf(second.out), expectedPlan) << second.transcript();
    EXPECT_TRUE(second.out.contains(QStringLiteral("送る予定: 1 件、12345 バイト\n")))
        << second.transcript();
    // Each sent line is the full remote path: the remote folder, a slash, then the site path.
    EXPECT_EQ(sentLines(second.out),
              QStringList{m_site.remoteFolder + QLatin1Char('/') + photo(7)});

    EXPECT_EQ(ContentsOfFolder(serverFolder()), files);
    const QMap<QString, FileFacts> after = SnapshotFolder(serverFolder());
    ASSERT_EQ(after.keys(), before.keys());
    for (const QString& path : before.keys()) {
        if (path != photo(7)) {
            EXPECT_EQ(after[path], before[path]) << show(path) << " was touched";
        }
    }
}

TEST_P(PublishCommandTest, DryRunChangesNothingOnTheServerNorInTheRecord)
{
    writeLocal(siteFiles(1));
    const CommandRun first = publish({QStringLiteral("--accept-new-host")});
    ASSERT_TRUE(first.finished && first.exitCode == 0) << first.transcript();

    // Changes to send, and what an interrupted run leaves, which a real run
    // would clean up first.
    writeLocal({{QStringLiteral("index.html"), siteFiles(2)[QStringLiteral("index.html")]},
                {photo(3), siteFiles(2)[photo(3)]}});
    const QString server = serverFolder();
    // Leftovers of an interrupted run: a temporary copy in the photo folder, an aside copy of
    // favicon.ico, and site.js moved so only its aside name remains. That missing site.js is why
    // the plan below lists it as 新規.
    QFile::copy(server + QLatin1Char('/') + photo(5),
                server + QLatin1Char('/') + kPhotoFolder +
                    QStringLiteral(".folvane-upload-0badcafe.tmp"));
    QFile::copy(server + QStringLiteral("/favicon.ico"),
                server + QStringLiteral("/.folvane-aside.favicon.ico"));
    QFile::rename(server + QStringLiteral("/js/site.js"),
                  server + QStringLiteral("/js/.folvane-aside.site.js"));

    const QMap<QString, FileFacts> serverBefore = SnapshotFolder(server);
    const QMap<QString, FileFacts> recordBefore = SnapshotFolder(recordFolder());
    // The first run must have written a record, or comparing it before and after would prove
    // nothing.
    ASSERT_FALSE(recordBefore.isEmpty());

    const CommandRun dry = publish({QStringLiteral("--dry-run")});
    EXPECT_TRUE(dry.finished && dry.exitCode == 0) << dry.transcript();
    const QMap<QString, QString> plan = planOf(dry.out);
    EXPECT_EQ(plan.value(QStringLiteral("index.html")), QStringLiteral("変更"));
    EXPECT_EQ(plan.value(photo(3)), QStringLiteral("変更"));
    EXPECT_EQ(plan.value(QStringLiteral("js/site.js")), QStringLiteral("新規"));
    // Still 同じ, even though a temporary copy of it sits in the same folder.
    EXPECT_EQ(plan.value(photo(5)), QStringLiteral("同じ"));
    EXPECT_TRUE(sentLines(dry.out).isEmpty()) << dry.transcript();

    // Neither the leftovers nor the changed files were touched: both snapshots match exactly.
    EXPECT_EQ(SnapshotFolder(server), serverBefore);
    EXPECT_EQ(SnapshotFolder(recordFolder()), recordBefore);
}

// With --dry-run, --accept-new-host lets that one run connect but stores no trust, so a second dry
// run without the flag must exit with code 1.
TEST_P(PublishCommandTest, ADryRunTrustsANewServerForItselfOnly)
{
    writeLocal(siteFiles(1));
    const QString trust = m_dir.path(QStringLiteral("config/folvane/trust"));
    const QMap<QString, FileFacts> trustBefore = SnapshotFolder(trust);

    const CommandRun dry =
        publish({QStringLiteral("--dry-run"), QStringLiteral("--accept-new-host")});
    EXPECT_TRUE(dry.finished && dry.exitCode == 0) << dry.transcript();
    EXPECT_EQ(planOf(dry.out).value(QStringLiteral("index.html")), QStringLiteral("新規"))
        << dry.transcript();
    EXPECT_EQ(SnapshotFolder(trust), trustBefore) << "nothing stored for the server";

    const CommandRun again = publish({QStringLiteral("--dry-run")});
    EXPECT_TRUE(again.finished && again.exitCode == 1) << "the server is still unknown\n"
                                                       << again.transcript();
}

// A page with one big file, made sparse so it costs no disk here.
constexpr qint64 kBigSize = qint64(32) << 20;

TEST_P(PublishCommandTest, InterruptStopsTheUploadAndTheNextRunCleansUp)
{
    writeLocal({{QStringLiteral("big.html"), "<a href=\"big.bin\">big</a>"},
                {QStringLiteral("big.bin"), "old bytes"}});
    const QString bigPage = m_site.localFolder + QStringLiteral("/big.html");
    // The first run puts "old bytes" on the server, so there is an older version that the
    // interrupted run must not replace.
    const CommandRun first = publish({QStringLiteral("--accept-new-host")}, bigPage);
    ASSERT_TRUE(first.finished && first.exitCode == 0) << first.transcript();
    {
        QFile big(m_site.localFolder + QStringLiteral("/big.bin"));
        // Grown to 32 MiB (33554432 bytes) after the first run, so the next run sees big.bin as
        // changed.
        ASSERT_TRUE(big.resize(kBigSize));
    }

    // Ctrl-C on the terminal once the big file's bytes are flowing.
    QProcess process;
    start(process, {}, bigPage);
    // Looks only in the server's root folder, where big.bin is uploaded; hidden files are included
    // because temporary names such as .folvane-upload-….tmp start with a dot.
    const auto temporaries = [&] {
        QFileInfoList found;
        for (const QFileInfo& file : QDir(serverFolder()).entryInfoList(QDir::Files | QDir::Hidden))
            if (PublishUpload::IsTemporaryName(file.fileName()))
                found << file;
        return found;
    };
    QElapsedTimer clock;
    clock.start();
    // Polls every 5 ms for up to 30 s until a temporary holds at least 4 MiB (4194304 bytes), so
    // the signal lands mid-transfer; it also stops if the child exits first.
    while (clock.elapsed() < 30000 &&
           (temporaries().isEmpty() || temporaries().first().size() < (qint64(4) << 20)) &&
           process.state() == QProcess::Running)
        QThread::msleep(5);
    // If the child already ended, the interrupt would test nothing.
    ASSERT_EQ(process.state(), QProcess::Running) << show(process.readAllStandardError());
    QElapsedTimer stopping;
    stopping.start();
    ::kill(pid_t(process.processId()), SIGINT);
    const CommandRun interrupted = finish(process);
    const qint64 latencyMs = stopping.elapsed();
    std::printf("[ latency ] %s: folvane-build ended %lld ms after SIGINT\n",
                GetParam() == Protocol::Sftp ? "sftp" : "ftps", static_cast<long long>(latencyMs));

    // Either a death by signal or a nonzero exit passes; only a clean success fails.
    EXPECT_FALSE(interrupted.finished && interrupted.exitCode == 0) << interrupted.transcript();
    // The final name still holds the old bytes, because the interrupted upload never replaced it.
    EXPECT_EQ(TempDir::read(serverFolder() + QStringLiteral("/big.bin")), QByteArray("old bytes"));
    const QFileInfoList left = temporaries();
    ASSERT_EQ(left.size(), 1);
    EXPECT_LT(left.first().size(), kBigSize) << "stopped before the transfer finished";

    // The next run must remove the temporary and complete the upload, leaving only the two site
    // files in the root.
    const CommandRun next = publish({}, bigPage);
    ASSERT_TRUE(next.finished && next.exitCode == 0) << next.transcript();
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_EQ(QFileInfo(serverFolder() + QStringLiteral("/big.bin")).size(), kBigSize);
    EXPECT_EQ(QDir(serverFolder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("big.bin"), QStringLiteral("big.html")}));
}

// How many runs each protocol has killed; the two together make fifty.
constexpr int kKilledRuns = 25;

// Checks the server after a kill: each file of the site holds its old or its
// new bytes; with the aside fallback its name may be empty for the moment
// between the two renames while the old bytes stand under the aside name.
// Temporary files may hold anything. Nothing else is there.
void expectOldOrNew(const QMap<QString, QByteArray>& server, const QMap<QString, QByteArray>& old,
                    const QMap<QString, QByteArray>& fresh)
{
    // First pass, over each site path: it is present with either its old or its new bytes, or it
    // is missing while its aside holds the old bytes.
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        const QString& path = it.key();
        // With no slash, lastIndexOf gives -1, so left(0) is empty and mid(0) is the whole name:
        // "index.html" gets its aside in the root, while "img/a.jpg" splits into "img/" and
        // "a.jpg".
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString aside = path.left(slash + 1) + PublishUpload::AsideName(path.mid(slash + 1));
        if (server.contains(path)) {
            EXPECT_TRUE(server[path] == *it || server[path] == fresh[path])
                << show(path) << " holds neither its old nor its new bytes";
            // An aside may linger next to a placed file, but it must hold the old bytes.
            if (server.contains(aside)) {
                EXPECT_EQ(server[aside], *it) << show(aside);
            }
        } else {
            EXPECT_TRUE(server.contains(aside)) << show(path) << " is gone";
            EXPECT_EQ(server.value(aside), *it) << show(aside);
        }
    }
    // Second pass: every server file must be a site path, a temporary, or an aside whose final
    // name is a site path in the same folder. An empty FinalNameOfAside result is taken to mean
    // the name is not an aside.
    for (const QString& path : server.keys()) {
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const QString finalName = PublishUpload::FinalNameOfAside(name);
        EXPECT_TRUE(old.contains(path) || PublishUpload::IsTemporaryName(name) ||
                    (!finalName.isEmpty() &&
                     old.contains(path.left(path.size() - name.size()) + finalName)))
            << "unexpected " << show(path);
    }
}

TEST_P(PublishCommandTest, RunsKilledDuringTheUploadLeaveWholeFilesAndTheNextRunCompletes)
{
    // The same seed gives the same sequence of kill moments, so a failing run can be repeated.
    const quint64 seed = qEnvironmentVariableIsSet("FOLVANE_KILL_SEED")
                             ? qEnvironmentVariable("FOLVANE_KILL_SEED").toULongLong()
                             : std::random_device{}();
    SCOPED_TRACE(
        QStringLiteral("kill seed %1 (FOLVANE_KILL_SEED=%1 repeats it)").arg(seed).toStdString());
    std::mt19937_64 random(seed);

    // Generation 0 is published with --accept-new-host, so later runs need no flag.
    writeLocal(smallSiteFiles(0));
    const CommandRun first = publish({QStringLiteral("--accept-new-host")});
    ASSERT_TRUE(first.finished && first.exitCode == 0) << first.transcript();

    // How long the upload of a whole generation takes, after the plan is out.
    writeLocal(smallSiteFiles(1));
    // The time from the 送る予定 line to the child's exit, in microseconds; that span is the window
    // the kills aim at.
    qint64 uploadUs = 0;
    {
        QProcess process;
        start(process, {}, page());
        QString out;
        ASSERT_TRUE(waitForOutput(process, out, QStringLiteral("送る予定")));
        QElapsedTimer clock;
        clock.start();
        const CommandRun run = finish(process);
        uploadUs = clock.nsecsElapsed() / 1000;
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.transcript();
    }

    int endedBeforeKill = 0;
    int caughtMidway = 0; // kills that left a mix, a temporary or an aside file
    // Generations 2 to 26, which is 25 runs; each starts with the server holding the previous
    // generation, left there by the timing run or by the last follow-up run.
    for (int generation = 2; generation < 2 + kKilledRuns; ++generation) {
        SCOPED_TRACE(QStringLiteral("generation %1").arg(generation).toStdString());
        const QMap<QString, QByteArray> old = smallSiteFiles(generation - 1);
        const QMap<QString, QByteArray> fresh = smallSiteFiles(generation);
        writeLocal(fresh);

        QProcess process;
        start(process, {}, page());
        QString out;
        ASSERT_TRUE(waitForOutput(process, out, QStringLiteral("送る予定")))
            << show(out + QString::fromUtf8(process.readAllStandardError()));
        // Sleeps a uniform random time from 0 to the upload time, then kills the child if it still
        // runs: with uploadUs at 90000, the kill lands anywhere in the first 90 ms after the plan.
        QThread::usleep(std::uniform_int_distribution<qint64>(0, uploadUs)(random));
        if (process.state() == QProcess::Running)
            ::kill(pid_t(process.processId()), SIGKILL);
        const CommandRun killed = finish(process);
        // Upload times vary with the machine's load: the moments follow them.
        if (killed.finished) {
            ++endedBeforeKill;
            // Shrinks the window by a third, for example from 90000 µs to 60000, so later kills
            // come earlier when runs finish sooner than measured.
            uploadUs = uploadUs * 2 / 3;
        }

        const QMap<QString, QByteArray> server = ContentsOfFolder(serverFolder());
        expectOldOrNew(server, old, fresh);
        // A server that matches neither whole generation means the kill caught the upload partway.
        if (server != old && server != fresh)
            ++caughtMidway;

        const CommandRun next = publish();
        ASSERT_TRUE(next.finished && next.exitCode == 0) << next.transcript();
        // The follow-up run must not give any file the ChangedOnServer label, which it would do if
        // it took the killed run's own uploads for changes made by someone else.
        EXPECT_FALSE(
            next.out.contains(PublishPlan::StateLabel(PublishPlan::FileState::ChangedOnServer)))
            << "a file the killed run placed is taken for someone else's:\n"
            << next.transcript();
        ASSERT_EQ(ContentsOfFolder(serverFolder()), fresh)
            << "every file is new, no temporary or aside file is left";
        // Stops after the first failure, so one broken state does not cascade through the later
        // generations.
        if (HasFailure())
            break;
    }
    // kKilledRuns / 2 is 12 by integer division, so at most 11 of the 25 runs may end before their
    // kill.
    EXPECT_LT(endedBeforeKill, kKilledRuns / 2) << "most kills land during the upload";
    // At least one kill must land midway, or the whole-file guarantee was never tested.
    EXPECT_GT(caughtMidway, 0);
    std::printf("[ kills ] %s: %d of %d runs ended before the kill, %d left the server midway "
                "(upload %lld ms)\n",
                GetParam() == Protocol::Sftp ? "sftp" : "ftps", endedBeforeKill, kKilledRuns,
                caughtMidway, static_cast<long long>(uploadUs / 1000));
}

// Each TEST_P runs twice, once per protocol, with the names ending in /Sftp and /Ftps.
INSTANTIATE_TEST_SUITE_P(Servers, PublishCommandTest,
                         ::testing::Values(Protocol::Sftp, Protocol::Ftps),
                         [](const ::testing::TestParamInfo<Protocol>& info) {
                             return info.param == Protocol::Sftp ? "Sftp" : "Ftps";
                         });

} // namespace
