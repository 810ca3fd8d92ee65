// Recovery copies of unsaved work in the real main window: when they are
// written, when they go, and the restore question at start-up.
#include "CommandWindowFixture.h"

#include "core/RecoveryCopies.h"
#include "platform/editor/RichTextEditor.h"
#include "ui/frmMain/RecoveryCopyKeeper.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

using namespace RecoveryCopies;

// The restore question also carries the project path (see the Yes test), so tests match this text
// only as a prefix with startsWith.
const QString kRestoreQuestion =
    QStringLiteral("前回終了時に保存されていない変更があります。復元しますか？");
// Checked as the prefix of the message shown when start-up cannot read the last project, which is
// also the case when that setting is empty.
const QString kLastMissing = QStringLiteral("前回使用したファイルの読み込みはできませんでした。");
const QString kExitQuestion = QStringLiteral("プロジェクトは変更されています。保存しますか？");
// Rich text with two paragraphs and a bold run, so a copy has to carry formatting as well as plain
// text.
const QString kBody = QStringLiteral("<P>本文の一行目</P><P><STRONG>太字</STRONG>の二行目</P>");

// Starts the `true` command and waits for it to exit, giving the id of a process that has
// certainly ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    // The id is read before waitForFinished because QProcess::processId returns 0 once the process
    // is no longer running.
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

// Every window built by restart keeps its recovery copies in one folder under the test's temporary
// directory, so files left by one run are seen by the next.
class RecoveryWindow : public CommandWindowTest {
protected:
    RecoveryWindow()
    {
        // Set before restart so the window built there already uses this folder.
        services.recoveryFolder = dir.path(QStringLiteral("state/folvane/recovery"));
        restart();
    }

    // Goes through the current window, so after restart it reaches the new window's keeper and
    // file names.
    RecoveryCopyKeeper& keeper() const { return *window->recoveryCopies(); }
    bool copyExists() const { return QFile::exists(keeper().files().copy); }
    QStringList recoveryFiles() const
    {
        // Sorted by name: the tests compare the list in order and rely on the set-aside file
        // coming first.
        return QDir(services.recoveryFolder).entryList(QDir::Files, QDir::Name);
    }

    // Some work in every part of the article.
    void write(const QString& title)
    {
        window->txtTitle()->setText(title);
        window->editor(2)->setDocumentHTML(kBody);
        // Marking the window modified is what gives the keeper work to keep; setModified(false)
        // stops its timer.
        window->setModified(true);
    }

    // The run ends without a word: its copy stays behind with a run that is
    // gone.
    void crash()
    {
        // Needs facts already on disk, so callers write a copy with writeNow first; a failed
        // ASSERT here only returns from crash, not from the test.
        std::optional<CopyFacts> facts = ReadFacts(keeper().files().facts);
        ASSERT_TRUE(facts);
        // Pointing the facts at an ended process makes the next start treat the copy as left by a
        // run that is gone, the only case the tests see offered back.
        facts->process = ProcessIdentity{endedProcessId(), QStringLiteral("ended")};
        ASSERT_TRUE(WriteFacts(keeper().files().facts, *facts));
        // The copy and facts stay on disk for the new window to find.
        restart();
    }

    void cancelNextDialog()
    {
        // Rejects whatever dialog opens next, here the one that comes after the save question when
        // starting a new project.
        onNextDialog([](QDialog& dialog) { dialog.reject(); });
    }
};

TEST_F(RecoveryWindow, TheTimerWritesAWhileAfterTheLastChangeAndAtLeastEveryLongestInterval)
{
    startUp();
    QTimer* timer = keeper().tmrRecovery();
    EXPECT_EQ(timer->objectName(), QStringLiteral("tmrRecovery"));
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_FALSE(timer->isActive()) << "nothing to keep after start-up";
    window->txtTitle()->setText(QStringLiteral("既定"));
    // The first change arms the single-shot timer with the default wait of 10'000 ms.
    EXPECT_EQ(timer->interval(), 10'000) << "the product waits ten seconds";
    window->setModified(false);
    EXPECT_FALSE(timer->isActive());

    // First value is the wait after a change, second the longest time a copy may be put off.
    keeper().setIntervals(1'000, 1'500);
    window->txtTitle()->setText(QStringLiteral("一"));
    EXPECT_EQ(timer->interval(), 1'000);
    QTest::qWait(700);
    window->txtTitle()->setText(QStringLiteral("一二"));
    // Traced: first change at 0 ms arms 1'000; at 700 ms the wait would be 1'000 again, but the
    // longest interval leaves 1'500 − 700 = 800, so the smaller one wins.
    EXPECT_LE(timer->interval(), 800) << "changes that go on do not put the copy off";
    EXPECT_FALSE(copyExists());
    QTRY_VERIFY_WITH_TIMEOUT(copyExists(), 3'000);
    EXPECT_FALSE(timer->isActive());

    basVariables probe;
    // ReadsBack fills a fresh basVariables from the copy, proving the file holds the new project's
    // default name.
    ASSERT_TRUE(ReadsBack(keeper().files().copy, probe));
    EXPECT_EQ(probe.document.strProjectName, QStringLiteral("新規プロジェクト"));
    // Writing a copy must not clear the modified flag the way a save does.
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(statusText(), QString()) << "a copy shows no status";
    const std::optional<CopyFacts> facts = ReadFacts(keeper().files().facts);
    ASSERT_TRUE(facts);
    // The facts name this process, which lets a later start tell a live run's copy from a crashed
    // one.
    EXPECT_EQ(facts->process, ProcessIdentities::current());
    EXPECT_EQ(facts->projectFile, QString()) << "Defaulfvp was never saved";
}

TEST_F(RecoveryWindow, NoCopyIsReadWhileADialogRunsACommand)
{
    startUp();
    write(QStringLiteral("題"));
    keeper().setIntervals(20, 20);
    // Arms the 20 ms timer by hand, so it falls due while the dialog below runs its own event
    // loop.
    keeper().changed();
    onNextDialog([this](QDialog& dialog) {
        // Waits well past the timer inside the dialog; no copy may appear until the dialog's
        // command ends.
        QTest::qWait(200);
        EXPECT_FALSE(copyExists());
        dialog.reject();
    });
    QDialog dialog(window.get());
    dialog.setObjectName(QStringLiteral("someDialog"));
    dialog.exec();
    QTRY_VERIFY_WITH_TIMEOUT(copyExists(), 3'000);
}

TEST_F(RecoveryWindow, SavingStartingAnotherProjectAndEndingRemoveTheCopy)
{
    const struct Row {
        const char* name;
        std::function<void()> act;
        bool removes;
    } rows[] = {
        {"save",
         [this] {
             messages.answer(MessageAnswer::Yes); // the article goes in
             trigger(MainCommand::mnuSaveProject);
         },
         true},
        {"save cancelled at the article question",
         [this] {
             messages.answer(MessageAnswer::Cancel);
             trigger(MainCommand::mnuSaveProject);
         },
         false},
        {"save that fails",
         [this] {
             // A file inside a folder that does not exist makes the save fail; OK answers the
             // error message and the work stays unsaved.
             vars.strProjectFile = dir.path(QStringLiteral("missing/a.fvp"));
             messages.answer(MessageAnswer::Yes);
             messages.answer(MessageAnswer::OK);
             trigger(MainCommand::mnuSaveProject);
         },
         false},
        {"save as",
         [this] {
             dialogs.choose(dir.path(QStringLiteral("as.fvp")));
             messages.answer(MessageAnswer::No);
             trigger(MainCommand::mnuSaveProjectAs);
         },
         true},
        {"save as cancelled",
         [this] {
             dialogs.cancel();
             trigger(MainCommand::mnuSaveProjectAs);
         },
         false},
        {"new, changes dropped",
         [this] {
             // Changes dropped at the save question; the dialogs after it are cancelled, yet the
             // expected result is that the copy goes.
             messages.answer(MessageAnswer::No);
             cancelNextDialog();
             dialogs.cancel();
             trigger(MainCommand::mnuNewProject);
         },
         true},
        {"new cancelled",
         [this] {
             messages.answer(MessageAnswer::Cancel);
             trigger(MainCommand::mnuNewProject);
         },
         false},
        {"open, changes dropped",
         [this] {
             messages.answer(MessageAnswer::No);
             dialogs.choose(writeProject(QStringLiteral("other.fvp"), QStringLiteral("別")));
             trigger(MainCommand::mnuOpenProject);
         },
         true},
        {"open cancelled at the question",
         [this] {
             messages.answer(MessageAnswer::Cancel);
             trigger(MainCommand::mnuOpenProject);
         },
         false},
        {"open, changes dropped, no file chosen",
         [this] {
             // Unlike the row above, no project is opened after the changes are dropped, and the
             // copy is expected to stay.
             messages.answer(MessageAnswer::No);
             dialogs.cancel();
             trigger(MainCommand::mnuOpenProject);
         },
         false},
        {"closing, not saved",
         [this] {
             messages.answer(MessageAnswer::No);
             EXPECT_TRUE(window->close());
         },
         true},
        {"closing, saved",
         [this] {
             messages.answer(MessageAnswer::Yes);
             messages.answer(MessageAnswer::Yes);
             EXPECT_TRUE(window->close());
         },
         true},
    };
    // Every row starts from a fresh window holding a written copy, and the recorded calls are
    // cleared afterwards, so rows do not leak into each other.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        startUp();
        write(QStringLiteral("題"));
        ASSERT_TRUE(keeper().writeNow());
        ASSERT_TRUE(copyExists());

        row.act();

        // Copy and facts go together, and the timer runs again exactly when the copy is kept.
        EXPECT_EQ(copyExists(), !row.removes);
        EXPECT_EQ(QFile::exists(keeper().files().facts), !row.removes);
        EXPECT_EQ(keeper().tmrRecovery()->isActive(), !row.removes) << "work kept is copied again";
        messages.calls.clear();
        dialogs.requests.clear();
    }
}

TEST_F(RecoveryWindow, YesAtTheNextStartBringsTheWorkBackAndSaveWritesTheOriginalFile)
{
    const QString project = writeProject(QStringLiteral("桜.fvp"), QStringLiteral("桜だより"));
    // With the last project set, Form_Load opens it, so the copy's facts point at a real project
    // file.
    settings.SaveSetting(SettingsKeys::kLastProject, SettingsKeys::kProjectFile, project);
    window->Form_Load(QString());
    write(QStringLiteral("書きかけの題"));
    window->editor(1)->setDocumentHTML(QStringLiteral("<P>ヘッダー</P>"));
    ASSERT_TRUE(keeper().writeNow());
    // The HTML is read back as the window renders it, so the restored parts are compared with what
    // the window itself produces.
    const QString header = window->documentHTML(ArticlePart::Header);
    const QString body = window->documentHTML(ArticlePart::Body);
    const QString footer = window->documentHTML(ArticlePart::Footer);
    crash();

    messages.answer(MessageAnswer::Yes);
    window->Form_Load(QString());
    // Only the restore question is shown; the last project is not opened as well.
    ASSERT_EQ(messages.calls.size(), 1) << "nothing but the question, no last project opened";
    EXPECT_TRUE(messages.calls[0].text.startsWith(kRestoreQuestion));
    EXPECT_TRUE(messages.calls[0].text.contains(project));
    EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("書きかけの題"));
    EXPECT_EQ(window->documentHTML(ArticlePart::Header), header);
    EXPECT_EQ(window->documentHTML(ArticlePart::Body), body);
    EXPECT_EQ(window->documentHTML(ArticlePart::Footer), footer);
    // The project path survives the restore, so a later save writes back to the original file.
    EXPECT_EQ(vars.strProjectFile, project);
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("桜だより - Folvane"));
    // The crashed run's files no longer lie in the folder; only this run's copy and facts remain.
    EXPECT_EQ(recoveryFiles(), (QStringList{QFileInfo(keeper().files().copy).fileName(),
                                            QFileInfo(keeper().files().facts).fileName()}))
        << "the copy is this run's own now";

    // The project kept no article; the save asks, and Yes keeps the work.
    messages.calls.clear();
    messages.answer(MessageAnswer::Yes);
    trigger(MainCommand::mnuSaveProject);
    ASSERT_EQ(messages.calls.size(), 1);
    // A successful save removes both recovery files.
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_FALSE(vars.blnModified);
    // The project file is read as Cp932 with CRLF line ends.
    const QString saved = decodeText(TempDir::read(project), TextEncoding::Cp932);
    EXPECT_TRUE(saved.contains(QStringLiteral("@FVProjectName\r\n桜だより\r\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("書きかけの題")));
}

TEST_F(RecoveryWindow, NoOpensTheProjectAsSavedAndTheNextStartAsksNothing)
{
    const QString project = writeProject(QStringLiteral("桜.fvp"), QStringLiteral("桜だより"));
    settings.SaveSetting(SettingsKeys::kLastProject, SettingsKeys::kProjectFile, project);
    window->Form_Load(QString());
    write(QStringLiteral("捨てる題"));
    ASSERT_TRUE(keeper().writeNow());
    crash();

    messages.answer(MessageAnswer::No);
    window->Form_Load(QString());
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(window->txtTitle()->text(), QString());
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("桜だより"));
    EXPECT_FALSE(vars.blnModified);
    // Answering No sets the old copy aside under a name starting "aside-" and ending with the
    // project's file name.
    ASSERT_EQ(recoveryFiles().size(), 2);
    EXPECT_TRUE(recoveryFiles()[0].startsWith(QStringLiteral("aside-")));
    EXPECT_TRUE(recoveryFiles()[0].endsWith(QStringLiteral("-桜.fvp")));

    restart();
    messages.calls.clear();
    // The set-aside file is not offered again on the next start.
    window->Form_Load(QString());
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(RecoveryWindow, ADamagedCopyIsToldAndTheStartGoesOn)
{
    startUp();
    write(QStringLiteral("題"));
    ASSERT_TRUE(keeper().writeNow());
    const QString copy = keeper().files().copy;
    crash();
    // Cutting the copy to 40 bytes keeps it from being read back.
    QFile::resize(copy, 40);

    messages.answer(MessageAnswer::OK); // the damaged copy
    messages.answer(MessageAnswer::OK); // no last project
    window->Form_Load(QString());
    ASSERT_EQ(messages.calls.size(), 2);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
    EXPECT_TRUE(messages.calls[1].text.startsWith(kLastMissing));
    EXPECT_EQ(vars.document.strProjectName, QStringLiteral("新規プロジェクト"));
    // The damaged copy is removed after the information message.
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(RecoveryWindow, ACopyOfARunningProgramIsNeverOffered)
{
    startUp();
    write(QStringLiteral("題"));
    ASSERT_TRUE(keeper().writeNow());
    const CopyFiles other = keeper().files();
    // A second window of this same program starts meanwhile.
    restart();
    // An empty last project makes the missing-file message the only expected one, so any restore
    // question would show up first.
    settings.SaveSetting(SettingsKeys::kLastProject, SettingsKeys::kProjectFile, QString());
    messages.answer(MessageAnswer::OK);
    window->Form_Load(QString());
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_TRUE(messages.calls[0].text.startsWith(kLastMissing)) << "no question came first";
    EXPECT_TRUE(QFile::exists(other.copy));
    EXPECT_NE(keeper().files().copy, other.copy) << "each window keeps its own copy";
}

} // namespace
