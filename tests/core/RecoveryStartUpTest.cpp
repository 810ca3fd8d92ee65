/*
 * Tests the start-up recovery offer: a copy left by a run that ended without saving is found,
 * announced and then either restored or set aside. The fixture's leaveCopy writes such a copy into
 * a temporary recovery folder, and offer() runs OfferRecovery against it with scripted message-box
 * answers. Each test queues answers first, calls offer(), then checks the recorded dialogs, the
 * restored variables and fields, and which files remain in the folder. Whether the writing run
 * still counts as running is decided by the runningMarks list that the request's callback
 * consults.
 */
#include "core/RecoveryStartUp.h"
#include "core/MemoryArticleFields.h"

#include "ProjectSamples.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace RecoveryCopies;

// Time stored in every copy. offer() claims the present is 600 s later, 09:40:00, which also sets
// the age of the aside files in the last test.
const QDateTime kWritten(QDate(2024, 5, 1), QTime(9, 30, 0));
// Fixed opening of the restore question, which asks whether to restore unsaved changes from the
// last exit; the project, file and record-time lines follow the blank line.
const QString kQuestionStart =
    QStringLiteral("前回終了時に保存されていない変更があります。復元しますか？\r\n\r\n");
// Notice that the data recording the last run's changes was damaged, so nothing could be restored.
const QString kDamaged =
    QStringLiteral("前回終了時の変更を記録したデータが壊れているため、復元できませんでした。");

class RecoveryStartUp : public ::testing::Test {
protected:
    QString folder() const { return dir.path(QStringLiteral("recovery")); }

    // The sample article with both save options off, as a run that ended
    // without saving left it.
    CopyFiles leaveCopy(const QString& projectFile, qint64 pid = 11,
                        const QDateTime& written = kWritten)
    {
        basVariables run;
        MemoryArticleFields runFields;
        ProjectSamples::fillArticle(run, runFields);
        run.document.intSaveDocument = 0;
        run.document.intSaveHTMLFilePath = 0;
        run.strProjectFile = projectFile;
        // The file names come from the folder, pid and time, so two copies in one test need a
        // different pid or time, as the damaged-copy test uses.
        const CopyFiles files = FilesOf(folder(), pid, written);
        // The mark "gone" is what the running check compares, so the writer counts as ended unless
        // a test adds "gone" to runningMarks.
        EXPECT_TRUE(Write(files,
                          FactsOf(run, ProcessIdentity{pid, QStringLiteral("gone")}, written), run,
                          runFields));
        return files;
    }

    std::optional<LeftOver> offer()
    {
        // New projects get their file in the docs folder. The callback reports a run as alive only
        // when its start mark is listed in runningMarks.
        const RecoveryRequest request{
            folder(), dir.path(QStringLiteral("docs")), kWritten.addSecs(600),
            [this](const ProcessIdentity& run) { return runningMarks.contains(run.startMark); }};
        return OfferRecovery(vars, fields, messages, request);
    }

    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    TempDir dir;
    basVariables vars;
    MemoryArticleFields fields;
    ScriptedMessageBoxes messages;
    QStringList runningMarks;
};

TEST_F(RecoveryStartUp, YesRestoresTheWorkAsItWasWithItsProjectFile)
{
    // The project file exists at restore time, so the restored work keeps it as its file.
    const QString project = dir.write(QStringLiteral("桜.fvp"), "saved earlier");
    const CopyFiles copy = leaveCopy(project);
    messages.answer(MessageAnswer::Yes);

    const std::optional<LeftOver> restored = offer();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->files.copy, copy.copy);
    ASSERT_EQ(messages.calls.size(), 1);
    // The question names the project and its title, the file path and the record time formatted as
    // yyyy/MM/dd hh:mm:ss.
    EXPECT_EQ(messages.calls[0].text, kQuestionStart +
                                          QStringLiteral("プロジェクト: 桜だより, \"春\"\r\n"
                                                         "ファイル: ") +
                                          project +
                                          QStringLiteral("\r\n記録日時: 2024/05/01 09:30:00"));
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));

    basVariables expected;
    MemoryArticleFields expectedFields;
    ProjectSamples::fillArticle(expected, expectedFields);
    // Restored work counts as modified even though its file exists, because the changes were never
    // saved.
    EXPECT_EQ(vars.strProjectFile, project);
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(vars.document.strProjectName, expected.document.strProjectName);
    EXPECT_EQ(vars.document.strHTMLPagePath, expected.document.strHTMLPagePath)
        << "the page path comes back though the project does not keep it";
    EXPECT_EQ(vars.document.intSaveDocument, 0) << "the project's own options come back";
    EXPECT_EQ(vars.document.intSaveHTMLFilePath, 0);
    EXPECT_FALSE(fields.saveDocumentMark);
    EXPECT_EQ(fields.texts, expectedFields.texts);
    EXPECT_EQ(fields.documents, expectedFields.documents);
    EXPECT_EQ(fields.imageFields[0], expectedFields.imageFields[0]);
    EXPECT_EQ(vars.image(3).strFile, expected.image(3).strFile);
    EXPECT_EQ(fields.windowCaption, QStringLiteral("桜だより, \"春\" - Folvane"));
    EXPECT_TRUE(QFile::exists(copy.copy)) << "kept until this run has made it its own";
}

TEST_F(RecoveryStartUp, ProjectsWithoutTheirFileComeBackAsNewProjects)
{
    // Both rows reuse one path: in the first the file never existed, in the second it existed when
    // the copy was written.
    const struct {
        const char* name;
        bool fileExisted; // when the copy was written
    } rows[] = {{"never saved", false}, {"deleted meanwhile", true}};
    for (const auto& row : rows) {
        const QString project = dir.path(QStringLiteral("gone.fvp"));
        if (row.fileExisted)
            dir.write(QStringLiteral("gone.fvp"), "x");
        const CopyFiles copy = leaveCopy(project);
        // Removing the file here means that, in both rows, the project file is missing when
        // offer() runs.
        QFile::remove(project);
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(offer()) << row.name;
        EXPECT_EQ(vars.strProjectFile, dir.path(QStringLiteral("docs/Default.fvp"))) << row.name;
        EXPECT_TRUE(vars.blnModified) << row.name;
        EXPECT_EQ(fields.texts.value(ArticleText::Title), QStringLiteral("桜")) << row.name;
        // The dialog log grows across rows, so only the last call belongs to this row. A file that
        // once existed is still named; otherwise the text shows the unsaved marker.
        EXPECT_TRUE(messages.calls.last().text.contains(
            row.fileExisted ? project : QStringLiteral("ファイル: (未保存)")))
            << row.name;
        // Clearing this row's copy keeps the next row's offer from also finding it.
        Remove(copy);
    }
}

TEST_F(RecoveryStartUp, NoSetsTheCopyAsideAndTheNextStartAsksNothing)
{
    leaveCopy(QString());
    messages.answer(MessageAnswer::No);
    // Answering No restores nothing and leaves vars as they were.
    EXPECT_FALSE(offer());
    EXPECT_FALSE(vars.blnModified);
    // A set-aside pair keeps both files under an "aside-" prefix, the write time as
    // yyyyMMdd-hhmmss, and the name used for a project without a file.
    EXPECT_EQ(files(),
              (QStringList{QStringLiteral("aside-20240501-093000-新規プロジェクト.fvp"),
                           QStringLiteral("aside-20240501-093000-新規プロジェクト.info")}));
    messages.calls.clear();
    // Only aside files remain, and those are never offered, so no dialog appears.
    EXPECT_FALSE(offer());
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(RecoveryStartUp, DamagedCopyIsToldAndSetAsideAndTheNextOneOffered)
{
    // The good copy (pid 12) is written a minute earlier, and its file time is moved back too, so
    // the damaged copy is the newer one and is examined first.
    const CopyFiles good = leaveCopy(QString(), 12, kWritten.addSecs(-60));
    QFile older(good.copy);
    older.open(QIODevice::ReadWrite);
    older.setFileTime(kWritten.addSecs(-60), QFileDevice::FileModificationTime);
    const CopyFiles damaged = leaveCopy(QString(), 13);
    // Truncating to 300 bytes damages the copy.
    QFile::resize(damaged.copy, 300);
    // The OK closes the damage notice; the Yes answers the question about the good copy.
    messages.answer(MessageAnswer::OK);
    messages.answer(MessageAnswer::Yes);

    EXPECT_TRUE(offer());
    ASSERT_EQ(messages.calls.size(), 2);
    EXPECT_EQ(messages.calls[0].text, kDamaged);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_TRUE(messages.calls[1].text.startsWith(kQuestionStart));
    EXPECT_FALSE(QFile::exists(damaged.copy));
    // This aside name carries the damaged copy's 09:30:00 time; the good copy's time would be
    // 09:29:00.
    EXPECT_TRUE(files().contains(QStringLiteral("aside-20240501-093000-新規プロジェクト.fvp")));
}

TEST_F(RecoveryStartUp, CopiesOfRunningProgramsAreNeverOfferedAndOldAsideGoes)
{
    leaveCopy(QString());
    // Listing the copy's mark makes its writer look alive, so the copy is not offered.
    runningMarks << QStringLiteral("gone");
    // Against the present of 2024-05-01 09:40, the first aside file is 32 days old and is removed,
    // while the second is 29 days old and stays.
    dir.write(QStringLiteral("recovery/aside-20240330-093000-old.fvp"), "old");
    dir.write(QStringLiteral("recovery/aside-20240402-093000-recent.fvp"), "recent");
    EXPECT_FALSE(offer());
    EXPECT_TRUE(messages.calls.isEmpty());
    // Three files remain: the live run's .fvp and .info pair, and the recent aside file.
    EXPECT_EQ(files().size(), 3);
    EXPECT_FALSE(files().contains(QStringLiteral("aside-20240330-093000-old.fvp")));
}

TEST_F(RecoveryStartUp, AnEmptyOrMissingFolderOffersNothing)
{
    // Nothing ever creates the recovery folder here, so this covers a missing folder.
    EXPECT_FALSE(offer());
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_FALSE(vars.blnModified);
}

} // namespace
