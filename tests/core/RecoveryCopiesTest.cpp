/*
 * Tests recovery copies: while a run works, it writes a copy of the project and a facts file with
 * the same stem into a folder private to the owner. FindLeftOvers lists the copies of runs that
 * are no longer running, newest first, and deletes facts files whose copy is gone. SetAside
 * renames a left-over under a stamp and the project name, RemoveOldAside deletes set-aside files
 * older than thirty days, and Adopt moves a left-over copy to the current run's names. The
 * fixture's writeCopy writes one copy of the sample article with its file time set, so tests
 * control the order.
 */
#include "core/RecoveryCopies.h"
#include "core/basIOPoject.h"

#include "ProjectSamples.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace RecoveryCopies;

// A fixed time, so file names and ages in the tests are predictable.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 34, 56));

QStringList filesIn(const QString& folder)
{
    // Files only, sorted by name, so listings compare as fixed lists.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A finished process: its id is free again (for a while).
qint64 endedProcessId()
{
    // Computed once and shared by every test that calls it; it runs the "true" command and keeps
    // its id after it has finished.
    static const qint64 pid = [] {
        QProcess process;
        process.start(QStringLiteral("true"), {});
        process.waitForStarted();
        const qint64 id = process.processId();
        process.waitForFinished();
        return id;
    }();
    return pid;
}

class RecoveryCopiesTest : public ::testing::Test {
protected:
    // A folder under the temporary folder, created by the first write.
    QString folder() const { return dir.path(QStringLiteral("state/folvane/recovery")); }

    // A copy of the sample article kept by the given run, written at the time given.
    CopyFiles writeCopy(qint64 pid, const QString& runMark, const QDateTime& written,
                        const QString& projectFile = QString())
    {
        basVariables vars;
        MemoryArticleFields fields;
        ProjectSamples::fillArticle(vars, fields);
        vars.strProjectFile = projectFile;
        // The names come from the run's id and the written time, so two runs with the same id and
        // time share the same files.
        const CopyFiles files = FilesOf(folder(), pid, written);
        CopyFacts facts = FactsOf(vars, ProcessIdentity{pid, runMark}, written);
        EXPECT_TRUE(Write(files, facts, vars, fields));
        // The file's date orders the copies.
        QFile copy(files.copy);
        // setFileTime needs an open file; ReadWrite opens it without truncating the copy.
        copy.open(QIODevice::ReadWrite);
        copy.setFileTime(written, QFileDevice::FileModificationTime);
        return files;
    }

    TempDir dir;
};

TEST_F(RecoveryCopiesTest, FolderFollowsTheStateHome)
{
    // Saved so the variable can be put back after the rows change it.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    struct Row {
        const char* name;
        QByteArray value; // empty: unset
        QString expected;
    } rows[] = {
        {"set", "/tmp/st", QStringLiteral("/tmp/st/folvane/recovery")},
        {"unset", QByteArray(),
         QDir::homePath() + QStringLiteral("/.local/state/folvane/recovery")},
        {"relative, ignored", "rel/state",
         QDir::homePath() + QStringLiteral("/.local/state/folvane/recovery")},
    };
    for (const Row& row : rows) {
        // An empty value in a row means the variable is unset.
        if (row.value.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", row.value);
        // A relative value counts as unset, so the folder falls back to .local/state under the
        // home folder.
        EXPECT_EQ(DefaultFolder(), row.expected) << row.name;
    }
    qputenv("XDG_STATE_HOME", saved);
}

TEST_F(RecoveryCopiesTest, FilesAreNamedByRunAndStartTime)
{
    const CopyFiles files = FilesOf(QStringLiteral("/s/r"), 4321, kNow);
    // The stem is the program name, the process id, the date, the time and the milliseconds, and
    // the copy and facts file differ only in the extension.
    EXPECT_EQ(files.copy, QStringLiteral("/s/r/folvane-4321-20240501-123456-000.fvp"));
    EXPECT_EQ(files.facts, QStringLiteral("/s/r/folvane-4321-20240501-123456-000.info"));
}

TEST_F(RecoveryCopiesTest, CopyIsTheProjectFileWithTheArticleWhateverTheOptionsSay)
{
    basVariables vars;
    MemoryArticleFields fields;
    ProjectSamples::fillArticle(vars, fields);
    // Both save options off and the modified flag on, to show that writing a copy ignores the
    // options and changes neither.
    vars.document.intSaveDocument = 0;
    vars.document.intSaveHTMLFilePath = 0;
    vars.blnModified.set(true);
    const QString copy = dir.path(QStringLiteral("copy.fvp"));

    ASSERT_EQ(basIOPoject::WriteProjectCopy(vars, fields, copy), 0);
    // The copy equals article.fvp byte for byte, article included, even though intSaveDocument is
    // 0.
    EXPECT_EQ(TempDir::read(copy), ProjectSamples::fixture(QStringLiteral("article.fvp")));
    EXPECT_TRUE(vars.blnModified) << "a copy is no save";
    EXPECT_EQ(vars.document.intSaveDocument, 0);
    EXPECT_EQ(vars.document.intSaveHTMLFilePath, 0);
    EXPECT_TRUE(fields.statusHistory.isEmpty()) << "a copy shows no status";
}

TEST_F(RecoveryCopiesTest, WriteKeepsTheFactsBesideTheCopyAndReadsBack)
{
    const QString project = dir.write(QStringLiteral("桜.fvp"), "x");
    basVariables vars;
    MemoryArticleFields fields;
    ProjectSamples::fillArticle(vars, fields);
    vars.strProjectFile = project;
    vars.document.intSaveDocument = 0;
    const CopyFiles files = FilesOf(folder(), 77, kNow);
    const CopyFacts facts = FactsOf(vars, ProcessIdentity{77, QStringLiteral("boot:123")}, kNow);

    ASSERT_TRUE(Write(files, facts, vars, fields));
    // Write creates the folder without read rights for group or others.
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "the folder is the owner's only";
    EXPECT_EQ(ReadFacts(files.facts), facts);
    EXPECT_EQ(facts.projectFile, project);
    EXPECT_EQ(facts.intSaveDocument, 0);

    basVariables probe;
    EXPECT_TRUE(ReadsBack(files.copy, probe));
    EXPECT_EQ(probe.document.strProjectName, vars.document.strProjectName);

    // A path that names no existing file is not recorded in the facts.
    vars.strProjectFile = dir.path(QStringLiteral("never saved.fvp"));
    EXPECT_EQ(FactsOf(vars, facts.process, kNow).projectFile, QString())
        << "a project never saved belongs to no file";

    // Remove deletes both the copy and its facts file.
    Remove(files);
    EXPECT_TRUE(filesIn(folder()).isEmpty());
}

// Drafts are the owner's alone, whatever the umask and whatever rights the
// folder had; project files keep the user's umask.
TEST_F(RecoveryCopiesTest, CopiesArePrivateAndProjectFilesFollowTheUmask)
{
    // With umask 022 and the folder opened up to 0755 before the write, the copy and folder still
    // end up private.
    const mode_t oldMask = ::umask(022);
    QDir().mkpath(folder());
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
    const CopyFiles files = writeCopy(77, QStringLiteral("boot:1"), kNow);

    basVariables vars;
    MemoryArticleFields fields;
    ProjectSamples::fillArticle(vars, fields);
    vars.strProjectFile = dir.path(QStringLiteral("project.fvp"));
    // A project file written under the same umask gets 0666 masked by 022, which is 0644.
    const int written = basIOPoject::WriteProjectFile(vars, fields);
    ::umask(oldMask);

    const auto mode = [](const QString& path) {
        struct stat facts {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &facts), 0) << path.toStdString();
        return facts.st_mode & 07777;
    };
    EXPECT_EQ(mode(folder()), 0700u);
    EXPECT_EQ(mode(files.copy), 0600u);
    EXPECT_EQ(mode(files.facts), 0600u);
    ASSERT_EQ(written, 0);
    EXPECT_EQ(mode(vars.strProjectFile), 0644u);

    // A copy written again over a file that somehow became readable is
    // private again.
    QFile::setPermissions(files.copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    writeCopy(77, QStringLiteral("boot:1"), kNow);
    EXPECT_EQ(mode(files.copy), 0600u);
}

TEST_F(RecoveryCopiesTest, UnreadableFactsAndCopiesAreTold)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } facts[] = {
        {"not JSON", "garbage"},
        {"no date", R"({"projectFile":"","processId":1})"},
        {"no process", R"({"projectFile":"","written":"2024-05-01T00:00:00Z"})"},
        {"an array", "[]"},
    };
    // Each row is rejected: text that is no JSON, a missing time, a missing process, and an array
    // at the top.
    for (const auto& row : facts)
        EXPECT_FALSE(ReadFacts(dir.write(QStringLiteral("f.info"), row.bytes))) << row.name;
    EXPECT_FALSE(ReadFacts(dir.path(QStringLiteral("missing.info"))));

    basVariables probe;
    const QByteArray whole = ProjectSamples::fixture(QStringLiteral("article.fvp"));
    const struct {
        const char* name;
        QByteArray bytes;
    } copies[] = {
        {"empty", QByteArray()},
        {"not a project", "hello\r\n"},
        {"cut inside the body", whole.left(whole.indexOf("@FVBodyEnd"))},
        {"without the article", ProjectSamples::fixture(QStringLiteral("new_project.fvp"))},
    };
    for (const auto& row : copies)
        EXPECT_FALSE(ReadsBack(dir.write(QStringLiteral("c.fvp"), row.bytes), probe)) << row.name;
    EXPECT_FALSE(ReadsBack(dir.path(), probe)) << "a folder";
}

TEST_F(RecoveryCopiesTest, OnlyCopiesOfEndedRunsAreLeftOverNewestFirst)
{
    // All copies share one ended process id and differ only by the start mark, which the predicate
    // below uses to decide which runs are still running.
    const qint64 ended = endedProcessId();
    const CopyFiles older = writeCopy(ended, QStringLiteral("old"), kNow.addSecs(-3600));
    const CopyFiles newer = writeCopy(ended, QStringLiteral("new"), kNow);
    const CopyFiles running = writeCopy(ended, QStringLiteral("running"), kNow.addSecs(60));
    // A copy whose side file is gone is damaged; one whose copy is gone is a
    // leftover of a removal and disappears.
    const CopyFiles withoutFacts = writeCopy(ended, QStringLiteral("x"), kNow.addSecs(-60));
    QFile::remove(withoutFacts.facts);
    const CopyFiles factsOnly = writeCopy(ended, QStringLiteral("y"), kNow.addSecs(-120));
    QFile::remove(factsOnly.copy);
    const CopyFiles factsOnlyRunning =
        writeCopy(ended, QStringLiteral("running"), kNow.addSecs(-180));
    QFile::remove(factsOnlyRunning.copy);
    // A set-aside file in the same folder is not a left-over.
    dir.write(QStringLiteral("state/folvane/recovery/aside-20240501-000000-x.fvp"), "aside");

    const QList<LeftOver> leftOvers = FindLeftOvers(folder(), [](const ProcessIdentity& run) {
        return run.startMark == QStringLiteral("running");
    });
    // Ordered by file time: newer at the fixed time, withoutFacts a minute earlier with no facts,
    // older an hour earlier; the copy of the running run is left out.
    ASSERT_EQ(leftOvers.size(), 3);
    EXPECT_EQ(leftOvers[0].files.copy, newer.copy);
    EXPECT_TRUE(leftOvers[0].facts);
    EXPECT_EQ(leftOvers[1].files.copy, withoutFacts.copy);
    EXPECT_FALSE(leftOvers[1].facts);
    EXPECT_EQ(leftOvers[2].files.copy, older.copy);
    // A facts file of an ended run whose copy is gone is deleted.
    EXPECT_FALSE(QFile::exists(factsOnly.facts));
    EXPECT_TRUE(QFile::exists(factsOnlyRunning.facts)) << "its run is between two writes";
    EXPECT_TRUE(QFile::exists(running.copy));
}

TEST_F(RecoveryCopiesTest, CopiesSetAsideAreDatedAndRemovedAfterThirtyDays)
{
    // An existing project file gives its base name to the set-aside names; copies with no project
    // file use the new-project name.
    const QString projectFile = dir.write(QStringLiteral("花.fvp"), "x");
    const CopyFiles saved = writeCopy(1, QString(), kNow, projectFile);
    const CopyFiles neverSaved = writeCopy(2, QString(), kNow);
    const CopyFiles sameDate = writeCopy(3, QString(), kNow, projectFile);
    // A copy without facts can still be set aside.
    const CopyFiles damaged = writeCopy(4, QString(), kNow);
    QFile::remove(damaged.facts);
    const QDateTime setAsideAt = kNow.addDays(1);

    EXPECT_TRUE(SetAside(LeftOver{saved, ReadFacts(saved.facts)}, setAsideAt));
    EXPECT_TRUE(SetAside(LeftOver{neverSaved, ReadFacts(neverSaved.facts)}, setAsideAt));
    EXPECT_TRUE(SetAside(LeftOver{sameDate, ReadFacts(sameDate.facts)}, setAsideAt));
    EXPECT_TRUE(SetAside(LeftOver{damaged, std::nullopt}, setAsideAt));
    // Each name is "aside", the written stamp and the project name; the second copy with the same
    // stamp and name gets "-2", and the damaged copy, having no facts, is stamped with setAsideAt
    // and has no facts file.
    EXPECT_EQ(filesIn(folder()), (QStringList{
                                     QStringLiteral("aside-20240501-123456-新規プロジェクト.fvp"),
                                     QStringLiteral("aside-20240501-123456-新規プロジェクト.info"),
                                     QStringLiteral("aside-20240501-123456-花-2.fvp"),
                                     QStringLiteral("aside-20240501-123456-花-2.info"),
                                     QStringLiteral("aside-20240501-123456-花.fvp"),
                                     QStringLiteral("aside-20240501-123456-花.info"),
                                     QStringLiteral("aside-20240502-123456-新規プロジェクト.fvp"),
                                 }));
    EXPECT_TRUE(FindLeftOvers(folder(), [](const ProcessIdentity&) { return false; }).isEmpty())
        << "a copy set aside is not offered again";

    // A name without a stamp is never removed.
    dir.write(QStringLiteral("state/folvane/recovery/aside-garbage.fvp"), "?");
    const struct {
        const char* name;
        QDateTime now;
        int kept;
    } rows[] = {
        {"29 days after the older", kNow.addDays(29), 8},
        {"30 days and a second after the older", kNow.addDays(30).addSecs(1), 2},
        {"31 days after the newer", kNow.addDays(32), 1},
    };
    for (const auto& row : rows) {
        RemoveOldAside(folder(), row.now);
        EXPECT_EQ(filesIn(folder()).size(), row.kept) << row.name;
    }
    EXPECT_EQ(filesIn(folder()), QStringList{QStringLiteral("aside-garbage.fvp")});
}

TEST_F(RecoveryCopiesTest, AdoptedCopyBecomesTheRunsOwn)
{
    const CopyFiles left = writeCopy(endedProcessId(), QStringLiteral("gone"), kNow);
    const QByteArray bytes = TempDir::read(left.copy);
    CopyFacts own = *ReadFacts(left.facts);
    // The facts are the left-over's, with the process replaced by the current run.
    own.process = ProcessIdentities::current();
    const CopyFiles mine = FilesOf(folder(), own.process.pid, kNow.addSecs(5));

    ASSERT_TRUE(Adopt(LeftOver{left, ReadFacts(left.facts)}, mine, own));
    // Only the current run's two files remain; the left-over's files are gone.
    EXPECT_EQ(filesIn(folder()),
              (QStringList{QFileInfo(mine.copy).fileName(), QFileInfo(mine.facts).fileName()}));
    EXPECT_EQ(TempDir::read(mine.copy), bytes);
    EXPECT_EQ(ReadFacts(mine.facts), own);
    // With the real check, the current run counts as running, so its adopted copy is not offered.
    EXPECT_TRUE(FindLeftOvers(folder(), ProcessIdentities::isRunning).isEmpty())
        << "a copy of a running program is never offered";
}

} // namespace
