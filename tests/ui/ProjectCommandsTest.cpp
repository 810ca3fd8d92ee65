// The project commands of the File menu, the exit prompt, the recent list,
// the save options and the page title command, run on the real main window.
#include "CommandWindowFixture.h"

#include "core/RecentProjects.h"
#include "core/SettingsKeys.h"
#include "platform/editor/RichTextEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Pairs of description and pattern, separated by "|", compared word for word with what the window
// hands the file dialog. Open and save differ only in the first description.
const QString kOpenFilter =
    QStringLiteral("プロジェクトファイル(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*");
const QString kSaveFilter =
    QStringLiteral("Folvaneプロジェクト(*.fvp)|*.fvp|すべてのファイル(*.*)|*.*");
// Message texts matched word for word. Tests tell which prompt came at which place by comparing
// calls[i].text with these.
const QString kSaveChanges = QStringLiteral("現在の内容は変更されています。変更を保存しますか？");
const QString kSaveFailed = QStringLiteral("保存中にエラーが発生しました。");
const QString kExitQuestion = QStringLiteral("プロジェクトは変更されています。保存しますか？");
const QString kArticleLeftOut = QStringLiteral("記事の内容はプロジェクトファイルに保存されません。"
                                               "「文書情報を保存」をオンにして保存しますか？");
const QString kNotOurs = QStringLiteral("このファイルはFolvaneのものではありません。");
const QString kNewer = QStringLiteral("このファイルは新バージョンのFolvaneで作成されています。");
const QString kRecentGone = QStringLiteral("指定したファイルは移動されたか削除されました。");
const QString kClearQuestion = QStringLiteral("最近使用したプロジェクトの履歴を消去しますか？");
const QString kEnterName = QStringLiteral("プロジェクト名を入力してください。");

// Index i is recent item i. Tests use it to trigger an entry by position and to check items 1 to 3
// in the menu.
constexpr MainCommand kRecentItems[] = {
    MainCommand::mnuRecentProject0, MainCommand::mnuRecentProject1, MainCommand::mnuRecentProject2,
    MainCommand::mnuRecentProject3};

// Checks every field of one file dialog request. The dialog name is cdlOpenProject for save
// requests as well, and flags are compared as a plain number.
void expectRequest(const FileDialogRequest& request, FileDialogKind kind, int flags,
                   const QString& fileName, const QString& filter)
{
    EXPECT_EQ(request.dialog, QStringLiteral("cdlOpenProject"));
    EXPECT_EQ(request.kind, kind);
    EXPECT_EQ(request.flags, flags);
    EXPECT_EQ(request.fileName, fileName);
    EXPECT_EQ(request.filter, filter);
    EXPECT_FALSE(request.firstFilterListsPrograms);
}

// ASSERT_NE returns from this helper only. A missing button skips the click and records the
// failure, while the caller runs on.
void clickButton(QDialog& dialog, const char* name)
{
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

class ProjectCommands : public CommandWindowTest {
protected:
    // The recent list in the settings store.
    RecentEntries storedRecentList() const
    {
        // Read straight from the settings store, not from the window's copy, so tests see what a
        // new run would find.
        RecentEntries entries;
        for (int i = 0; i < 4; ++i)
            entries[std::size_t(i)] = settings.GetSetting(SettingsKeys::kRecentFileList,
                                                          SettingsKeys::recentProjectKey(i));
        return entries;
    }

    // Writes all four places, empty ones included, then reloads the window's list. The menu and
    // strRecentProjects then match the store before the next command runs.
    void storeRecentList(const RecentEntries& entries)
    {
        for (int i = 0; i < 4; ++i)
            settings.SaveSetting(SettingsKeys::kRecentFileList, SettingsKeys::recentProjectKey(i),
                                 entries[std::size_t(i)]);
        window->LoadRecentList();
    }

    // The submenu shows the entries: item 0 always, "(なし)" and disabled
    // when empty; items 1 to 3 only when they hold an entry.
    void expectRecentMenu(const RecentEntries& entries)
    {
        QAction* first = window->action(MainCommand::mnuRecentProject0);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->text(), entries[0].isEmpty() ? QStringLiteral("(なし)") : entries[0]);
        EXPECT_EQ(first->isEnabled(), !entries[0].isEmpty());
        // Item 0 was checked above. Items 1 to 3 are checked for text and enabled state only when
        // visible.
        for (std::size_t i = 1; i < 4; ++i) {
            QAction* item = window->action(kRecentItems[i]);
            EXPECT_EQ(item->isVisible(), !entries[i].isEmpty()) << "item " << i;
            if (!entries[i].isEmpty()) {
                EXPECT_EQ(item->text(), entries[i]) << "item " << i;
                EXPECT_TRUE(item->isEnabled()) << "item " << i;
            }
        }
    }

    // Marks the project modified the way typing does.
    void editTitle(const QString& title) { window->txtTitle()->setText(title); }

    // Answers the properties dialog that New opens with OK.
    void acceptProperties()
    {
        onNextDialog([](QDialog& dialog) { clickButton(dialog, "btnOK"); });
    }
};

// --- New ---------------------------------------------------------------------

TEST_F(ProjectCommands, NewAsksToSaveAModifiedProjectAndHonoursTheAnswer)
{
    // One row per answer to the save-changes question. Only Yes writes the old file, and Cancel is
    // the one answer that keeps the old project.
    struct Row {
        const char* name;
        MessageAnswer answer;
        bool startsNewProject;
        bool saves;
    };
    const Row rows[] = {
        {"cancel leaves everything", MessageAnswer::Cancel, false, false},
        {"no drops the changes", MessageAnswer::No, true, false},
        {"yes saves first", MessageAnswer::Yes, true, true},
    };
    startUp();
    // The folder holds the old project, so New proposes its path inside the same folder.
    QDir().mkpath(dir.path(QStringLiteral("site")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written afresh each row, because the Yes row changes the file's bytes.
        const QString file = writeProject(QStringLiteral("site/a.fvp"), QStringLiteral("春"));
        const QByteArray before = TempDir::read(file);
        vars.strProjectFile = file;
        editTitle(QStringLiteral("桜"));
        messages.calls.clear();
        dialogs.requests.clear();
        // Reset so each row counts only its own dialogs.
        dialogsDriven = 0;
        // The answers meet the prompts in turn: first the save-changes question, then for Yes the
        // article question, answered No.
        messages.answer(row.answer);
        if (row.saves)
            messages.answer(MessageAnswer::No); // saved without the article
        // A new project opens the properties dialog, accepted here, and then the save dialog,
        // which is cancelled.
        if (row.startsNewProject) {
            acceptProperties();
            dialogs.cancel();
        }

        trigger(MainCommand::mnuNewProject);

        ASSERT_GE(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, kSaveChanges);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));
        const QByteArray after = TempDir::read(file);
        if (row.saves) {
            EXPECT_NE(after, before);
            // @FVDateFormat appears only in a file the program writes, which shows the Yes row
            // saved.
            EXPECT_TRUE(after.contains("@FVDateFormat"));
        } else {
            EXPECT_EQ(after, before);
        }
        // Cancel leaves the path, the typed title and the flag, and opens no dialog.
        if (!row.startsNewProject) {
            EXPECT_EQ(vars.strProjectFile, file);
            EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("桜"));
            EXPECT_TRUE(vars.blnModified);
            EXPECT_EQ(dialogsDriven, 0);
            EXPECT_TRUE(dialogs.requests.isEmpty());
            continue;
        }
        // The new project lies in the previous project's folder; the save
        // dialog proposes it and was cancelled.
        const QString proposed = dir.path(QStringLiteral("site/新規プロジェクト"));
        EXPECT_EQ(dialogsDriven, 1);
        ASSERT_EQ(dialogs.requests.size(), 1);
        // The proposed name has no .fvp extension and sits in site/, the old project's folder.
        expectRequest(dialogs.requests[0], FileDialogKind::Save, 6, proposed, kSaveFilter);
        // The path becomes the proposed one even though the save dialog was cancelled, and no file
        // is written there.
        EXPECT_EQ(vars.strProjectFile, proposed);
        EXPECT_FALSE(QFileInfo::exists(proposed));
        EXPECT_EQ(vars.document.strProjectName, QStringLiteral("新規プロジェクト"));
        EXPECT_EQ(window->txtTitle()->text(), QString());
        EXPECT_FALSE(vars.blnModified);
        // A caption built by New ends with a blank after Folvane. After Open, as checked below, it
        // does not.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("新規プロジェクト - Folvane "));
    }
}

TEST_F(ProjectCommands, NewOnAnUnchangedProjectAsksNothingAndSavesWhereChosen)
{
    startUp();
    // Default.fvp was never written, so the new path is the bare name.
    onNextDialog([this](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmProjectProperty"));
        EXPECT_EQ(control<QLineEdit>(dialog, "txtProjectName")->text(),
                  QStringLiteral("新規プロジェクト"));
        // The name typed here is the one written into the new file's header.
        control<QLineEdit>(dialog, "txtProjectName")->setText(QStringLiteral("桜だより"));
        clickButton(dialog, "btnOK");
    });
    const QString chosen = dir.path(QStringLiteral("sakura.fvp"));
    // The save dialog answers with this path instead of the proposed bare name.
    dialogs.choose(chosen);
    trigger(MainCommand::mnuNewProject);

    EXPECT_TRUE(messages.calls.isEmpty());
    ASSERT_EQ(dialogs.requests.size(), 1);
    expectRequest(dialogs.requests[0], FileDialogKind::Save, 6, QStringLiteral("新規プロジェクト"),
                  kSaveFilter);
    EXPECT_EQ(vars.strProjectFile, chosen);
    // The file is CP932 with CRLF lines and begins with the Folvane marker and version, then the
    // project name marker and the typed name.
    EXPECT_TRUE(
        decodeText(TempDir::read(chosen), TextEncoding::Cp932)
            .startsWith(QStringLiteral("@FVFolvane\r\n1.0\r\n@FVProjectName\r\n桜だより\r\n")));
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("桜だより - Folvane "));
}

TEST_F(ProjectCommands, NewKeepsTheProjectWhenTheSaveTheUserAskedForFails)
{
    startUp();
    // The folder never exists, so the save fails.
    const QString unwritable = dir.path(QStringLiteral("missing/a.fvp"));
    vars.strProjectFile = unwritable;
    editTitle(QStringLiteral("桜"));
    // Yes to saving the changes, No to the article question, and OK to the failure message, in
    // that order.
    messages.answer(MessageAnswer::Yes);
    messages.answer(MessageAnswer::No); // saved without the article
    messages.answer(MessageAnswer::OK);
    trigger(MainCommand::mnuNewProject);

    ASSERT_EQ(messages.calls.size(), 3);
    EXPECT_EQ(messages.calls[1].text, kArticleLeftOut);
    EXPECT_EQ(messages.calls[2].text, kSaveFailed);
    // A failed save stops New before the properties and save dialogs, and the old project stays
    // modified.
    EXPECT_EQ(dialogsDriven, 0);
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_EQ(vars.strProjectFile, unwritable);
    EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("桜"));
    EXPECT_TRUE(vars.blnModified);
}

// --- Open --------------------------------------------------------------------

TEST_F(ProjectCommands, OpenReadsAGoodFileAndRefusesOthersLeavingTheProjectAsItWas)
{
    struct Row {
        const char* name;
        QString file;    // "" for a file that does not exist
        QString warning; // the check's warning; "" for none
        bool opens;
    };
    QFile::copy(QStringLiteral(FOLVANE_FIXTURES_DIR "/project/article.fvp"),
                dir.path(QStringLiteral("article.fvp")));
    // Four cases: a file whose first marker is not Folvane's, a file marked version 1.5, a path
    // never written, and the fixture project.
    const Row rows[] = {
        {"foreign file",
         writeProject(QStringLiteral("foreign.fvp"), QStringLiteral("x"),
                      QStringLiteral("@FVOther")),
         kNotOurs, false},
        {"newer version",
         writeProject(QStringLiteral("newer.fvp"), QStringLiteral("x"),
                      QStringLiteral("@FVFolvane"), QStringLiteral("1.5")),
         kNewer, false},
        {"missing file", QString(), QString(), false},
        {"project file", dir.path(QStringLiteral("article.fvp")), QString(), true},
    };
    startUp();
    // After startUp the project path is Default.fvp in the documents folder, so the open dialog
    // proposes it.
    const QString defaultPath = documents() + QStringLiteral("/Default.fvp");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Re-marks the project modified every row, so each row first meets the save-changes
        // question.
        editTitle(QStringLiteral("元の記事"));
        messages.calls.clear();
        dialogs.requests.clear();
        // Cleared so that 読み込みエラー must come from this row's open.
        window->setStatusText(QString());
        // The missing row picks gone.fvp, which is never written.
        const QString chosen = row.file.isEmpty() ? dir.path(QStringLiteral("gone.fvp")) : row.file;
        // No lets the old changes go, so only the file's own check decides whether it opens.
        messages.answer(MessageAnswer::No); // the changes may go
        dialogs.choose(chosen);
        // Only refused files raise a warning, which needs an answer of its own.
        if (!row.warning.isEmpty())
            messages.answer(MessageAnswer::OK);

        trigger(MainCommand::mnuOpenProject);

        ASSERT_EQ(dialogs.requests.size(), 1);
        expectRequest(dialogs.requests[0], FileDialogKind::Open, 4, defaultPath, kOpenFilter);
        ASSERT_GE(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, kSaveChanges);
        // A refused or missing file leaves the path, the typed title, the modified flag, the
        // caption and the empty recent list as they were.
        if (!row.opens) {
            if (row.warning.isEmpty()) {
                // A missing file shows no warning: the save-changes question is the only prompt.
                EXPECT_EQ(messages.calls.size(), 1);
            } else {
                ASSERT_EQ(messages.calls.size(), 2);
                EXPECT_EQ(messages.calls[1].text, row.warning);
                EXPECT_EQ(messages.calls[1].icon, MessageIcon::Warning);
            }
            EXPECT_EQ(statusText(), QStringLiteral("読み込みエラー"));
            EXPECT_EQ(vars.strProjectFile, defaultPath);
            EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("元の記事"));
            EXPECT_TRUE(vars.blnModified);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("新規プロジェクト - Folvane"));
            EXPECT_EQ(storedRecentList(), RecentEntries{});
            expectRecentMenu(RecentEntries{});
            continue;
        }
        EXPECT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(vars.strProjectFile, chosen);
        // The name is read from the file with its comma and quotes kept.
        EXPECT_EQ(vars.document.strProjectName, QStringLiteral("桜だより, \"春\""));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("桜だより, \"春\" - Folvane"));
        EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("桜"));
        EXPECT_TRUE(window->editor(2)->DocumentHTML().contains(QStringLiteral("二行目")));
        EXPECT_EQ(window->imageField(1, ImageField::AltText), QStringLiteral("桜の写真"));
        // The fixture file has the save-document option on, and opening sets the menu mark from
        // it.
        EXPECT_TRUE(window->action(MainCommand::mnuSaveDocument)->isChecked());
        EXPECT_FALSE(vars.blnModified);
        // The opened file becomes the only recent entry, both in the store and in the menu.
        const RecentEntries expected{chosen, QString(), QString(), QString()};
        EXPECT_EQ(storedRecentList(), expected);
        expectRecentMenu(expected);
    }
}

// Opening never drops unsaved work: the Open command and a recent entry ask
// first, and only the answer decides what becomes of the old work.
TEST_F(ProjectCommands, OpeningAsksToSaveAModifiedProjectFirst)
{
    // Six rows: Open and a recent entry, each with every answer to the save-changes question.
    struct Row {
        const char* name;
        bool recent;
        MessageAnswer answer;
        bool saves;
        bool opens;
    };
    const Row rows[] = {
        {"open, cancel keeps everything", false, MessageAnswer::Cancel, false, false},
        {"open, no drops the changes", false, MessageAnswer::No, false, true},
        {"open, yes saves first", false, MessageAnswer::Yes, true, true},
        {"recent, cancel keeps everything", true, MessageAnswer::Cancel, false, false},
        {"recent, no drops the changes", true, MessageAnswer::No, false, true},
        {"recent, yes saves first", true, MessageAnswer::Yes, true, true},
    };
    startUp();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString current = writeProject(QStringLiteral("current.fvp"), QStringLiteral("今"));
        const QString other = writeProject(QStringLiteral("other.fvp"), QStringLiteral("他"));
        const QByteArray before = TempDir::read(current);
        vars.strProjectFile = current;
        // Keeps the article in the file, so a Yes saves without the article question and one
        // prompt stays the only one.
        vars.document.intSaveDocument = 1;
        // Recent item 0 holds the other project, so the recent rows open it without a file dialog.
        storeRecentList(RecentEntries{other, QString(), QString(), QString()});
        editTitle(QStringLiteral("未保存の題"));
        messages.calls.clear();
        dialogs.requests.clear();
        messages.answer(row.answer);
        // Only Open rows that go ahead use the file dialog. Cancel must stop before it is shown.
        if (row.opens && !row.recent)
            dialogs.choose(other);

        trigger(row.recent ? MainCommand::mnuRecentProject0 : MainCommand::mnuOpenProject);

        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, kSaveChanges);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(dialogs.requests.size(), row.opens && !row.recent ? 1 : 0)
            << "the question comes before the open dialog";
        const QByteArray after = TempDir::read(current);
        // The saved file holds the unsaved title, so Yes wrote the current work before the other
        // project opened.
        if (row.saves) {
            EXPECT_TRUE(
                decodeText(after, TextEncoding::Cp932).contains(QStringLiteral("未保存の題")));
        } else {
            EXPECT_EQ(after, before);
        }
        if (row.opens) {
            EXPECT_EQ(vars.strProjectFile, other);
            EXPECT_EQ(vars.document.strProjectName, QStringLiteral("他"));
            EXPECT_FALSE(vars.blnModified);
        } else {
            EXPECT_EQ(vars.strProjectFile, current);
            EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("未保存の題"));
            EXPECT_TRUE(vars.blnModified);
        }
    }
}

// A project file about to leave out the article the user wrote: asked once
// per project file and run. Yes marks the option and keeps the article, No
// saves as before and is not asked again, Cancel writes nothing.
TEST_F(ProjectCommands, SavingWithoutTheArticleAsksOncePerProject)
{
    enum class Command { Save, SaveAs, Exit };
    struct Row {
        const char* name;
        Command command;
        MessageAnswer answer;
        bool writes;
        bool articleKept;
    };
    const Row rows[] = {
        {"save, yes keeps the article", Command::Save, MessageAnswer::Yes, true, true},
        {"save, no leaves it out", Command::Save, MessageAnswer::No, true, false},
        {"save, cancel writes nothing", Command::Save, MessageAnswer::Cancel, false, false},
        {"save as, yes", Command::SaveAs, MessageAnswer::Yes, true, true},
        {"save as, cancel writes nothing", Command::SaveAs, MessageAnswer::Cancel, false, false},
        {"exit, no leaves it out", Command::Exit, MessageAnswer::No, true, false},
        {"exit, cancel keeps the window", Command::Exit, MessageAnswer::Cancel, false, false},
    };
    // Gives each row new file names, so a file left by an earlier row cannot make exists() true.
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh run for each row, because the question is asked only once per project file and
        // run.
        restart();
        startUp();
        // first uses run before the increment and target after it, e.g. first0.fvp and
        // article1.fvp on the first row.
        const QString first = dir.path(QStringLiteral("first%1.fvp").arg(run));
        const QString target = dir.path(QStringLiteral("article%1.fvp").arg(++run));
        // Save As starts from another path and saves to target. Save and Exit write to target
        // directly.
        vars.strProjectFile = row.command == Command::SaveAs ? first : target;
        // The subtitle is article text, and written article text is what brings up the question.
        window->txtSubTitle()->setText(QStringLiteral("書いた副題"));
        window->show();
        messages.calls.clear();
        // Exit first asks whether to save, and Yes answers it, so the article question comes
        // second.
        if (row.command == Command::Exit)
            messages.answer(MessageAnswer::Yes);
        messages.answer(row.answer);

        switch (row.command) {
        case Command::Save:
            trigger(MainCommand::mnuSaveProject);
            break;
        case Command::SaveAs:
            dialogs.choose(target);
            trigger(MainCommand::mnuSaveProjectAs);
            break;
        case Command::Exit:
            // close() reports whether the window went. It goes only when the file was written.
            EXPECT_EQ(window->close(), row.writes);
            break;
        }

        // Position of the article question: second at exit, first for Save and Save As.
        const qsizetype at = row.command == Command::Exit ? 1 : 0;
        ASSERT_EQ(messages.calls.size(), at + 1);
        EXPECT_EQ(messages.calls[at].text, kArticleLeftOut);
        EXPECT_EQ(messages.calls[at].icon, MessageIcon::Question);
        EXPECT_EQ(messages.calls[at].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(QFileInfo::exists(target), row.writes);
        // Only a write clears the modified flag.
        EXPECT_EQ(vars.blnModified, !row.writes);
        EXPECT_EQ(window->action(MainCommand::mnuSaveDocument)->isChecked(), row.articleKept);
        // Yes turns the option on both in the menu mark and in the document. No and Cancel leave
        // it off.
        EXPECT_EQ(vars.document.intSaveDocument, row.articleKept ? 1 : 0);
        if (row.command == Command::SaveAs && !row.writes) {
            EXPECT_EQ(vars.strProjectFile, first) << "a cancelled save as keeps the old path";
        }
        if (!row.writes)
            continue;
        const QString saved = decodeText(TempDir::read(target), TextEncoding::Cp932);
        // The subtitle is in the file only when Yes kept the article.
        EXPECT_EQ(saved.contains(QStringLiteral("書いた副題")), row.articleKept);
        if (row.command != Command::Save)
            continue;
        // The same project is not asked again in this run.
        editTitle(QStringLiteral("書き直した題"));
        messages.calls.clear();
        // The same project file in the same run: Save writes without asking again.
        trigger(MainCommand::mnuSaveProject);
        EXPECT_TRUE(messages.calls.isEmpty());
        EXPECT_FALSE(vars.blnModified);
    }

    // An article with nothing written in it is not asked about.
    restart();
    startUp();
    // Modified with nothing written in the article, so Save writes without the question.
    window->setModified(true);
    trigger(MainCommand::mnuSaveProject);
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_FALSE(vars.blnModified);
}

// Runs without startUp, so there is no project path, and both dialogs propose the documents folder
// itself.
TEST_F(ProjectCommands, OpenCancelledOrEmptyChangesNothingAndProposesTheDocumentsFolder)
{
    // No project path yet: the dialog proposes the documents folder.
    dialogs.cancel();
    // An empty answer is handled like a cancelled dialog.
    dialogs.choose(QString());
    trigger(MainCommand::mnuOpenProject);
    trigger(MainCommand::mnuOpenProject);
    ASSERT_EQ(dialogs.requests.size(), 2);
    for (const FileDialogRequest& request : std::as_const(dialogs.requests))
        expectRequest(request, FileDialogKind::Open, 4, documents(), kOpenFilter);
    EXPECT_TRUE(vars.strProjectFile.isEmpty());
    EXPECT_EQ(storedRecentList(), RecentEntries{});
    // Nothing was modified and nothing opened, so no prompt of any kind appears.
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ProjectCommands, OpeningTheSameProjectTwiceReadsItAgainAndListsItOnce)
{
    startUp();
    const QString file = writeProject(QStringLiteral("a.fvp"), QStringLiteral("春"));
    dialogs.choose(file);
    trigger(MainCommand::mnuOpenProject);
    // Makes the second open of the same file ask the save-changes question.
    editTitle(QStringLiteral("書きかけ"));
    messages.answer(MessageAnswer::No);
    dialogs.choose(file);
    trigger(MainCommand::mnuOpenProject);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kSaveChanges);
    // The title typed after the first open is gone, so the file was read again rather than kept as
    // open.
    EXPECT_EQ(window->txtTitle()->text(), QString());
    EXPECT_FALSE(vars.blnModified);
    // The same path opened twice fills one place only.
    EXPECT_EQ(storedRecentList(), (RecentEntries{file, QString(), QString(), QString()}));
}

// --- Save and Save as --------------------------------------------------------

TEST_F(ProjectCommands, SaveOfANeverSavedProjectWritesDefaultFvpWithoutAFileDialog)
{
    startUp();
    editTitle(QStringLiteral("桜"));
    messages.answer(MessageAnswer::No); // saved without the article
    // The toolbar's Save button runs the menu item's command.
    QTest::mouseClick(window->mainToolbarButtons().at(1).button, Qt::LeftButton);

    // A project that was never saved still has this path, and Save writes to it without a file
    // dialog.
    const QString file = documents() + QStringLiteral("/Default.fvp");
    EXPECT_TRUE(dialogs.requests.isEmpty());
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kArticleLeftOut);
    EXPECT_TRUE(decodeText(TempDir::read(file), TextEncoding::Cp932)
                    .startsWith(QStringLiteral("@FVFolvane\r\n1.0\r\n@FVProjectName\r\n"
                                               "新規プロジェクト\r\n")));
    // Success shows 保存完了 in the status bar.
    EXPECT_EQ(statusText(), QStringLiteral("保存完了"));
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(vars.strProjectFile, file);
    // The page title is composed before writing.
    EXPECT_EQ(vars.document.strHTMLPageTitle, QStringLiteral("桜"));
}

TEST_F(ProjectCommands, SaveShortcutSavesTheProject)
{
    startUp();
    window->show();
    window->activateWindow();
    // Key events go to the active window, so Ctrl+S would do nothing before the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    editTitle(QStringLiteral("桜"));
    messages.answer(MessageAnswer::No);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(documents() + QStringLiteral("/Default.fvp")));
    EXPECT_FALSE(vars.blnModified);
}

TEST_F(ProjectCommands, SaveAsWritesExactlyTheChosenNameAndLeavesTheRecentList)
{
    startUp();
    editTitle(QStringLiteral("桜"));
    // Cancelled first: the path and the modified flag must stay.
    dialogs.cancel();
    trigger(MainCommand::mnuSaveProjectAs);
    ASSERT_EQ(dialogs.requests.size(), 1);
    expectRequest(dialogs.requests[0], FileDialogKind::Save, 6,
                  documents() + QStringLiteral("/Default.fvp"), kSaveFilter);
    EXPECT_EQ(vars.strProjectFile, documents() + QStringLiteral("/Default.fvp"));
    EXPECT_TRUE(vars.blnModified);

    EXPECT_TRUE(messages.calls.isEmpty()) << "a cancelled dialog asks nothing more";

    // A name without extension is written exactly as chosen; no .fvp is added.
    const QString chosen = dir.path(QStringLiteral("plain"));
    dialogs.choose(chosen);
    messages.answer(MessageAnswer::No);
    trigger(MainCommand::mnuSaveProjectAs);
    EXPECT_TRUE(QFileInfo(chosen).isFile());
    EXPECT_FALSE(QFileInfo::exists(chosen + QStringLiteral(".fvp")));
    EXPECT_EQ(vars.strProjectFile, chosen);
    EXPECT_FALSE(vars.blnModified);
    EXPECT_EQ(vars.document.strHTMLPageTitle, QStringLiteral("桜"));
    // Save As does not put the file into the recent list.
    EXPECT_EQ(storedRecentList(), RecentEntries{});
    ASSERT_EQ(messages.calls.size(), 1);
    // The article question comes with Save As too, answered No here.
    EXPECT_EQ(messages.calls[0].text, kArticleLeftOut);
}

TEST_F(ProjectCommands, FailedSavesTellTheUserKeepTheOldFileAndTheModifiedFlag)
{
    struct Row {
        const char* name;
        QString target;
    };
    // One target's folder is missing, and the other target is a folder, not a file.
    const Row rows[] = {
        {"folder does not exist", dir.path(QStringLiteral("missing/a.fvp"))},
        {"path is a folder", documents()},
    };
    startUp();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Save writes to the project's path as it is. The article goes in,
        // so only the failure speaks.
        vars.document.intSaveDocument = 1;
        // Save writes to the project's path as it stands, so both targets fail.
        vars.strProjectFile = row.target;
        editTitle(QStringLiteral("保存"));
        messages.calls.clear();
        messages.answer(MessageAnswer::OK);
        trigger(MainCommand::mnuSaveProject);
        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, kSaveFailed);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
        EXPECT_EQ(statusText(), QStringLiteral("保存エラー"));
        EXPECT_TRUE(vars.blnModified);
        // No file appears at the target. For the folder row the path stays a folder.
        EXPECT_FALSE(QFileInfo(row.target).isFile());

        // Save as to the same place leaves the project's old file intact.
        const QString old = writeProject(QStringLiteral("old.fvp"), QStringLiteral("古い"));
        // Kept to show that a failed Save As leaves the old project's file byte for byte.
        const QByteArray oldBytes = TempDir::read(old);
        vars.strProjectFile = old;
        editTitle(QStringLiteral("名前を付けて"));
        messages.calls.clear();
        messages.answer(MessageAnswer::OK);
        dialogs.choose(row.target);
        trigger(MainCommand::mnuSaveProjectAs);
        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, kSaveFailed);
        EXPECT_EQ(TempDir::read(old), oldBytes);
        EXPECT_TRUE(vars.blnModified);
    }
    // A failed save does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("missing"))));
}

// --- Properties --------------------------------------------------------------

TEST_F(ProjectCommands, PropertiesStoresOnOkOnlyAndSetsTheCaptionWithATrailingBlank)
{
    // Four ways to leave the properties dialog. Only OK with a name stores the name and
    // description, and an empty name is refused with the dialog kept open.
    enum class Close { Ok, EmptyNameThenOk, Cancel, CloseBox };
    struct Row {
        const char* name;
        Close close;
        const char* expectedName;
        const char* expectedDescription;
    };
    const Row rows[] = {
        {"ok", Close::Ok, "桜だより", "一行目\r\n二行目"},
        {"empty name is refused", Close::EmptyNameThenOk, "桜だより", "一行目\r\n二行目"},
        {"cancel", Close::Cancel, "旧名", "旧説明"},
        {"close box", Close::CloseBox, "旧名", "旧説明"},
    };
    startUp();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset each row, so Cancel and the close box are checked against known old values.
        vars.document.strProjectName = QStringLiteral("旧名");
        vars.document.strProjectDescription = QStringLiteral("旧説明");
        messages.calls.clear();
        dialogsDriven = 0;
        // The empty name brings up the kEnterName message, which needs an OK.
        if (row.close == Close::EmptyNameThenOk)
            messages.answer(MessageAnswer::OK);
        // row is captured by reference; the handler runs during trigger below, while row is still
        // in scope.
        onNextDialog([&row](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プロジェクトのプロパティ"));
            auto* name = control<QLineEdit>(dialog, "txtProjectName");
            auto* description = control<QPlainTextEdit>(dialog, "txtProjectDescription");
            EXPECT_EQ(name->text(), QStringLiteral("旧名"));
            EXPECT_EQ(description->toPlainText(), QStringLiteral("旧説明"));
            name->setText(QStringLiteral("桜だより"));
            // Typed with \n and stored with \r\n, as the expected description shows.
            description->setPlainText(QStringLiteral("一行目\n二行目"));
            switch (row.close) {
            case Close::EmptyNameThenOk:
                name->clear();
                clickButton(dialog, "btnOK");
                EXPECT_TRUE(dialog.isVisible()) << "an empty name keeps the dialog open";
                name->setText(QStringLiteral("桜だより"));
                // After the refusal the name is typed again, and this row goes on to the same OK
                // click.
                [[fallthrough]];
            case Close::Ok:
                clickButton(dialog, "btnOK");
                break;
            case Close::Cancel:
                clickButton(dialog, "btnCancel");
                break;
            case Close::CloseBox:
                dialog.close();
                break;
            }
        });
        trigger(MainCommand::mnuProperty);

        EXPECT_EQ(dialogsDriven, 1);
        if (row.close == Close::EmptyNameThenOk) {
            ASSERT_EQ(messages.calls.size(), 1);
            EXPECT_EQ(messages.calls[0].text, kEnterName);
            EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
        } else {
            EXPECT_TRUE(messages.calls.isEmpty());
        }
        EXPECT_EQ(vars.document.strProjectName, QString::fromUtf8(row.expectedName));
        EXPECT_EQ(vars.document.strProjectDescription, QString::fromUtf8(row.expectedDescription));
        // The caption is set after every close, including Cancel, and ends with a blank after
        // Folvane.
        EXPECT_EQ(window->windowTitle(),
                  QString::fromUtf8(row.expectedName) + QStringLiteral(" - Folvane "));
        // Properties never mark the project modified, even when OK stores new values.
        EXPECT_FALSE(vars.blnModified);
    }
}

// --- Exit prompt ---------------------------------------------------------------

TEST_F(ProjectCommands, ExitPromptSavesOnYesAndKeepsTheWindowOnlyWhenThatSaveFails)
{
    // Exit asks only about a modified project. No closes without saving, Yes saves and closes, and
    // a failing save keeps the window open.
    struct Row {
        const char* name;
        bool modified;
        MessageAnswer answer;
        bool saveFails;
        bool closes;
        bool writes;
    };
    // The unchanged row queues no answer, since no question comes.
    const Row rows[] = {
        {"unchanged asks nothing", false, MessageAnswer::OK, false, true, false},
        {"no closes without saving", true, MessageAnswer::No, false, true, false},
        {"yes saves and closes", true, MessageAnswer::Yes, false, true, true},
        {"yes with a failing save stays open", true, MessageAnswer::Yes, true, false, false},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        startUp();
        // The failing row saves into a missing folder. The others get a new file per run.
        const QString target = row.saveFails ? dir.path(QStringLiteral("missing/exit.fvp"))
                                             : dir.path(QStringLiteral("exit%1.fvp").arg(++run));
        vars.strProjectFile = target;
        if (row.modified) {
            editTitle(QStringLiteral("終わり"));
            // The exit question's answer, then for Yes the article question answered No, then OK
            // to the failure message.
            messages.answer(row.answer);
            if (row.answer == MessageAnswer::Yes)
                messages.answer(MessageAnswer::No); // saved without the article
            if (row.saveFails)
                messages.answer(MessageAnswer::OK);
        }
        window->show();
        messages.calls.clear();

        // close() returns false only when the window stays.
        EXPECT_EQ(window->close(), row.closes);

        if (row.modified) {
            ASSERT_GE(messages.calls.size(), 1);
            EXPECT_EQ(messages.calls[0].text, kExitQuestion);
            EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
            // The exit question offers Yes and No only, with no Cancel.
            EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNo);
            EXPECT_EQ(messages.calls[0].title, QStringLiteral("終了確認"));
        } else {
            EXPECT_TRUE(messages.calls.isEmpty());
        }
        EXPECT_EQ(QFileInfo(target).isFile(), row.writes);
        EXPECT_EQ(window->isVisible(), !row.closes);
        if (row.saveFails) {
            // Three prompts: the exit question, the article question and the failure message.
            ASSERT_EQ(messages.calls.size(), 3);
            EXPECT_EQ(messages.calls[1].text, kArticleLeftOut);
            EXPECT_EQ(messages.calls[2].text, kSaveFailed);
            EXPECT_TRUE(vars.blnModified);
        } else {
            EXPECT_FALSE(vars.blnModified);
        }
    }
}

// --- Recent projects -------------------------------------------------------------

TEST_F(ProjectCommands, RecentListOrderFollowsOpeningThroughTheMenu)
{
    struct Row {
        const char* name;
        const char* before; // one letter per entry, "_" an empty place
        int item;           // the recent item chosen; -1 opens `opened` by the Open command
        char opened;
        const char* after;
    };
    // Worked cases: from ABCD, choosing item 2 gives CABD. In ABAD, choosing item 0 moves A to the
    // front and removes its other copy, leaving A_BD. Opening A with aBCD gives AaBC, since a and
    // A are different paths.
    const Row rows[] = {
        {"a middle entry moves to the front", "ABCD", 2, 0, "CABD"},
        {"the last entry moves to the front", "ABCD", 3, 0, "DABC"},
        {"the first entry stays", "ABCD", 0, 0, "ABCD"},
        {"a new file pushes the last one out", "ABCD", -1, 'E', "EABC"},
        {"empty places move down too", "A___", -1, 'B', "BA__"},
        {"a path held twice leaves a gap", "ABAD", 0, 0, "A_BD"},
        {"letter case makes another path", "aBCD", -1, 'A', "AaBC"},
    };
    // One project per letter, named "project X", so the name check below tells which file was
    // read.
    QMap<QChar, QString> files;
    for (const char letter : {'A', 'B', 'C', 'D', 'E', 'a'}) {
        files.insert(QLatin1Char(letter),
                     writeProject(QStringLiteral("%1.fvp").arg(QLatin1Char(letter)),
                                  QStringLiteral("project %1").arg(QLatin1Char(letter))));
    }
    // Turns a four-letter pattern into entries, e.g. "A___" into A's path and three empty places.
    // Exactly four characters are read.
    auto entries = [&files](const char* letters) {
        RecentEntries result;
        for (std::size_t i = 0; i < 4; ++i)
            result[i] = letters[i] == '_' ? QString() : files.value(QLatin1Char(letters[i]));
        return result;
    };
    startUp();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row sets its own starting list in the store and in the window.
        storeRecentList(entries(row.before));
        QString opened;
        if (row.item < 0) {
            opened = files.value(QLatin1Char(row.opened));
            dialogs.choose(opened);
            trigger(MainCommand::mnuOpenProject);
        } else {
            // The path is taken by position from the list as it was before the command.
            opened = entries(row.before)[std::size_t(row.item)];
            trigger(kRecentItems[row.item]);
        }
        EXPECT_EQ(vars.strProjectFile, opened);
        // The file's base name gives the expected name, e.g. A.fvp → "project A".
        EXPECT_EQ(vars.document.strProjectName,
                  QStringLiteral("project ") + QFileInfo(opened).baseName());
        EXPECT_EQ(storedRecentList(), entries(row.after));
        EXPECT_EQ(window->strRecentProjects, entries(row.after));
        expectRecentMenu(entries(row.after));
    }
    // Nothing was modified between opens, so no row asked anything.
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ProjectCommands, RecentEntryThatIsGoneOrRefusedLeavesListAndProject)
{
    startUp();
    const QString good = writeProject(QStringLiteral("good.fvp"), QStringLiteral("良い"));
    const QString foreign = writeProject(QStringLiteral("foreign.fvp"), QStringLiteral("x"),
                                         QStringLiteral("@FVOther"));
    // Never written, so the entry points at nothing.
    const QString gone = dir.path(QStringLiteral("gone.fvp"));
    const RecentEntries list{gone, foreign, good, QString()};
    storeRecentList(list);
    editTitle(QStringLiteral("元の記事"));

    messages.answer(MessageAnswer::OK);
    trigger(MainCommand::mnuRecentProject0);
    // The gone entry shows its message without the save-changes question first, though the title
    // was edited.
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kRecentGone);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);

    // A file that is there: the changes may go, then the check refuses it.
    messages.answer(MessageAnswer::No);
    // No to the save-changes question, then OK to the foreign-file warning.
    messages.answer(MessageAnswer::OK);
    trigger(MainCommand::mnuRecentProject1);
    ASSERT_EQ(messages.calls.size(), 3);
    EXPECT_EQ(messages.calls[1].text, kSaveChanges);
    EXPECT_EQ(messages.calls[2].text, kNotOurs);
    EXPECT_EQ(messages.calls[2].icon, MessageIcon::Warning);
    EXPECT_EQ(statusText(), QStringLiteral("読み込みエラー"));

    // Refused and gone entries both stay in the list, in their places.
    EXPECT_EQ(storedRecentList(), list);
    expectRecentMenu(list);
    EXPECT_EQ(vars.strProjectFile, documents() + QStringLiteral("/Default.fvp"));
    EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("元の記事"));
    EXPECT_TRUE(vars.blnModified);
}

TEST_F(ProjectCommands, ClearingTheHistoryAsksAndEmptiesTheStoreOnYes)
{
    // Before the list is loaded no recent item can be chosen.
    for (MainCommand item : kRecentItems)
        EXPECT_FALSE(window->action(item)->isEnabled());
    // startUp loads the list. The store is empty, so only item 0 shows, as (なし) and disabled,
    // while the clear command is enabled.
    startUp();
    expectRecentMenu(RecentEntries{});
    EXPECT_TRUE(window->action(MainCommand::mnuClearRecentProjects)->isEnabled());

    const RecentEntries list{dir.path(QStringLiteral("a.fvp")), QString(),
                             dir.path(QStringLiteral("c.fvp")), QString()};
    storeRecentList(list);
    // No keeps the store and the menu as they were.
    messages.answer(MessageAnswer::No);
    trigger(MainCommand::mnuClearRecentProjects);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kClearQuestion);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(storedRecentList(), list);
    expectRecentMenu(list);

    messages.answer(MessageAnswer::Yes);
    trigger(MainCommand::mnuClearRecentProjects);
    EXPECT_EQ(storedRecentList(), RecentEntries{});
    // The "<absent>" default is returned only for a missing key. An empty result shows that each
    // key is kept with an empty value.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(settings
                        .GetSetting(SettingsKeys::kRecentFileList,
                                    SettingsKeys::recentProjectKey(i), QStringLiteral("<absent>"))
                        .isEmpty());
    expectRecentMenu(RecentEntries{});
}

// --- Save options ------------------------------------------------------------------

TEST_F(ProjectCommands, SaveOptionsToggleTheirMarkAndOptionWithoutMarkingModified)
{
    startUp();
    QAction* document = window->action(MainCommand::mnuSaveDocument);
    QAction* pagePath = window->action(MainCommand::mnuSaveHTMLFilePath);
    // A new project starts with the article option off and the page-path option on.
    EXPECT_FALSE(document->isChecked());
    EXPECT_TRUE(pagePath->isChecked());
    // Two rounds of toggling both options. Each click flips the mark and the option, and never
    // marks the project modified.
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        trigger(MainCommand::mnuSaveDocument);
        trigger(MainCommand::mnuSaveHTMLFilePath);
        EXPECT_EQ(document->isChecked(), click == 1);
        EXPECT_EQ(vars.document.intSaveDocument, click == 1 ? 1 : 0);
        EXPECT_EQ(pagePath->isChecked(), click == 2);
        EXPECT_EQ(vars.document.intSaveHTMLFilePath, click == 2 ? 1 : 0);
        EXPECT_FALSE(vars.blnModified);
    }
    // Toggling alone brings up no question at exit.
    trigger(MainCommand::mnuSaveDocument);
    // Only the toggle preceded the exit, so it closes without the exit question.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(ProjectCommands, SaveOptionsDecideWhatTheFileKeeps)
{
    startUp();
    const QString file = dir.path(QStringLiteral("options.fvp"));
    vars.strProjectFile = file;
    // The page path is written to the file only while its option is on.
    vars.document.strHTMLPagePath = QStringLiteral("/srv/site/page.html");
    editTitle(QStringLiteral("桜"));

    messages.answer(MessageAnswer::No); // saved without the article
    trigger(MainCommand::mnuSaveProject);
    QString text = decodeText(TempDir::read(file), TextEncoding::Cp932);
    // The first save leaves the article out, answered No.
    EXPECT_FALSE(text.contains(QStringLiteral("@FVDocumentStart")));
    // The flag line and the path follow the @FVHTMLPagePath marker, compared verbatim.
    EXPECT_TRUE(text.contains(QStringLiteral("@FVHTMLPagePath\r\n 1\r\n/srv/site/page.html\r\n")));

    // Toggling flips both options before the next save: the article goes in and the page path
    // comes out.
    trigger(MainCommand::mnuSaveDocument);
    trigger(MainCommand::mnuSaveHTMLFilePath);
    trigger(MainCommand::mnuSaveProject);
    text = decodeText(TempDir::read(file), TextEncoding::Cp932);
    EXPECT_TRUE(text.contains(QStringLiteral("@FVDocumentStart")));
    // With the option off, the flag line changes and the path line is written empty.
    EXPECT_TRUE(text.contains(QStringLiteral("@FVHTMLPagePath\r\n 0\r\n\r\n")));

    // Opened again in a new run: the article is back, the page path is not,
    // and the marks show the options.
    restart();
    // The title back in the window shows the article came from the file, not from memory.
    startUp();
    dialogs.choose(file);
    trigger(MainCommand::mnuOpenProject);
    EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("桜"));
    EXPECT_TRUE(vars.document.strHTMLPagePath.isEmpty());
    EXPECT_TRUE(window->action(MainCommand::mnuSaveDocument)->isChecked());
    EXPECT_FALSE(window->action(MainCommand::mnuSaveHTMLFilePath)->isChecked());
}

// --- Page title --------------------------------------------------------------------

TEST_F(ProjectCommands, PageTitleDialogFromTheMenu)
{
    // Each row sets a mode, maybe clicks a radio button, types prefix or fixed name, and closes
    // with OK or Cancel. It then checks the stored mode, title, prefix and modified flag.
    enum class Option { None, UseTitle, UseSpecificName };
    struct Row {
        const char* name;
        qint32 mode;
        Option click;
        const char* prefix; // typed into txtPrefix; nullptr leaves it
        const char* specificName;
        bool ok;
        qint32 expectedMode;
        const char* expectedTitle;
        const char* expectedPrefix;
        bool modified;
    };
    // From the first row: prefix 《 with title 桜 and suffix 】 composes 《桜】. Choosing the fixed name
    // 告知 stores it as the title with mode 0.
    const Row rows[] = {
        {"title mode, new prefix, OK", 1, Option::None, "《", nullptr, true, 1, "《桜】", "《",
         true},
        {"fixed name chosen, OK", 1, Option::UseSpecificName, nullptr, "告知", true, 0, "告知",
         "【", true},
        {"title chosen from fixed name, OK", 0, Option::UseTitle, nullptr, nullptr, true, 1, "桜",
         "", true},
        {"fixed name chosen, Cancel keeps the mode", 1, Option::UseSpecificName, nullptr, "告知",
         false, 0, "お知らせ", "【", false},
    };
    startUp();
    // The article title that the title mode composes from.
    window->txtTitle()->setText(QStringLiteral("桜"));
    // The radio button's caption is this section name plus を使用する.
    vars.document.strSecTitle = QStringLiteral("見出し");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset each row, since OK rows overwrite the mode, prefix and page title.
        vars.document.lngHTMLPageTitleMode = row.mode;
        vars.document.strTitlePrefix = QStringLiteral("【");
        vars.document.strTitleSuffix = QStringLiteral("】");
        vars.document.strHTMLPageTitle = QStringLiteral("お知らせ");
        window->setModified(false);
        dialogsDriven = 0;
        onNextDialog([&row](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("HTMLページタイトルの設定"));
            EXPECT_EQ(control<QRadioButton>(dialog, "optUseTitle")->text(),
                      QStringLiteral("見出しを使用する"));
            if (row.click == Option::UseTitle)
                control<QRadioButton>(dialog, "optUseTitle")->click();
            if (row.click == Option::UseSpecificName)
                control<QRadioButton>(dialog, "optUseSpecificName")->click();
            // In title mode only the prefix is editable, and with a fixed name only the name is.
            // The mode follows the clicked button, or the stored mode when none is clicked.
            const bool titleMode =
                row.click == Option::UseTitle || (row.click == Option::None && row.mode == 1);
            EXPECT_EQ(control<QLineEdit>(dialog, "txtPrefix")->isEnabled(), titleMode);
            EXPECT_EQ(control<QLineEdit>(dialog, "txtSpecificName")->isEnabled(), !titleMode);
            // nullptr leaves the prefix as the dialog filled it in.
            if (row.prefix)
                control<QLineEdit>(dialog, "txtPrefix")->setText(QString::fromUtf8(row.prefix));
            if (row.specificName)
                control<QLineEdit>(dialog, "txtSpecificName")
                    ->setText(QString::fromUtf8(row.specificName));
            clickButton(dialog, row.ok ? "btnOK" : "btnCancel");
        });
        trigger(MainCommand::mnuHTMLPageTitle);
        EXPECT_EQ(dialogsDriven, 1);
        EXPECT_EQ(vars.document.lngHTMLPageTitleMode, row.expectedMode);
        EXPECT_EQ(vars.document.strHTMLPageTitle, QString::fromUtf8(row.expectedTitle));
        EXPECT_EQ(vars.document.strTitlePrefix, QString::fromUtf8(row.expectedPrefix));
        EXPECT_EQ(vars.blnModified, row.modified);
    }
}

// --- The whole round ------------------------------------------------------------------

TEST_F(ProjectCommands, ProjectArticleAndPageSurviveQuittingAndStartingAgain)
{
    startUp();
    QDir().mkpath(dir.path(QStringLiteral("site")));
    // A CP932 template whose [タイトル] and [本文] placeholders the page output replaces.
    const QString templatePath = dir.write(
        QStringLiteral("site/template.html"),
        encodeText(
            QStringLiteral("<HTML><HEAD><TITLE></TITLE></HEAD><BODY>\r\n<H1>[タイトル]</H1>\r\n"
                           "[本文]\r\n</BODY></HTML>\r\n"),
            TextEncoding::Cp932));
    const QString projectPath = dir.path(QStringLiteral("site/sakura.fvp"));
    const QString pagePath = dir.path(QStringLiteral("site/sakura.html"));
    // Expected in the page's folder, opened by the shell and removed when the window closes.
    const QString previewPath = dir.path(QStringLiteral("site/~Temp_4_Preview.html"));

    // New names the project and saves it to projectPath, chosen below.
    onNextDialog([](QDialog& dialog) {
        control<QLineEdit>(dialog, "txtProjectName")->setText(QStringLiteral("桜だより"));
        clickButton(dialog, "btnOK");
    });
    dialogs.choose(projectPath);
    trigger(MainCommand::mnuNewProject);
    ASSERT_TRUE(QFileInfo(projectPath).isFile());

    editTitle(QStringLiteral("桜が満開"));
    window->editor(2)->setDocumentHTML(QStringLiteral("<P>本文です</P>"));
    // Keeps the article in the project file, so the later Save asks no article question.
    trigger(MainCommand::mnuSaveDocument);
    dialogs.choose(templatePath);
    trigger(MainCommand::mnuOpenTemplate);
    dialogs.choose(pagePath);
    // Saving the page also writes the preview file and opens it through the shell, exactly once.
    trigger(MainCommand::mnuSaveHTML);

    const QString page = decodeText(TempDir::read(pagePath), TextEncoding::Cp932);
    // The title element gets a trailing blank after the article title. On failure the whole page
    // is printed.
    EXPECT_TRUE(page.contains(QStringLiteral("<TITLE>桜が満開 </TITLE>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<H1>桜が満開</H1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("本文です")));
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].verb, QStringLiteral("open"));
    EXPECT_EQ(shell.calls[0].path, previewPath);

    trigger(MainCommand::mnuSaveProject);
    EXPECT_FALSE(vars.blnModified);
    window->show();
    // Everything was saved, so closing asks nothing.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(previewPath)) << "the preview goes with the program";

    restart();
    // With no file named at start-up, the window reopens the last project, which is also the first
    // recent entry.
    window->Form_Load(QString());
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_EQ(vars.strProjectFile, projectPath);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("桜だより - Folvane"));
    EXPECT_EQ(window->txtTitle()->text(), QStringLiteral("桜が満開"));
    EXPECT_TRUE(window->editor(2)->DocumentHTML().contains(QStringLiteral("本文です")));
    EXPECT_EQ(vars.document.strHTMLTemplatePath, templatePath);
    EXPECT_EQ(vars.document.strHTMLPagePath, pagePath);
    // The save-document option comes back from the file, with its menu mark.
    EXPECT_TRUE(window->action(MainCommand::mnuSaveDocument)->isChecked());
    EXPECT_EQ(window->strRecentProjects[0], projectPath);
    EXPECT_FALSE(vars.blnModified);
}

} // namespace
