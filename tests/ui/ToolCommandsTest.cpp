// The external editor submenu, run on the real main window.
#include "CommandWindowFixture.h"

#include "core/SettingsKeys.h"

#include <stdexcept>

namespace {

// The notice texts are compared whole, CRLF line breaks included.
const QString kNoPage = QStringLiteral("HTMLページが指定されていません。\r\n"
                                       "編集する前に現在のページを保存してください。");
const QString kCannotLaunch = QStringLiteral("外部エディタの起動ができません。\r\n"
                                             "適切な外部エディタを指定してください。");
const QString kEditorMissing = QStringLiteral("外部プログラムが正しく指定されていません。\r\n"
                                              "プログラムが削除または移動された可能性があります。");
const QString kNoProgram = QStringLiteral("プログラムが選択されていません。");
// Caption and pattern pairs, separated by pipes, as the file dialog request records them.
const QString kProgramFilter = QStringLiteral("プログラム(*.exe)|*.exe|すべてのファイル(*.*)|*.*");

// Fixture on the started main window. expectNotice checks that exactly one information box was
// shown, with the given text, an OK button and caption Folvane.
class ToolCommands : public CommandWindowTest {
protected:
    ToolCommands() { startUp(); }

    void expectNotice(const QString& text)
    {
        // ASSERT returns only from this helper; the calling test goes on.
        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, text);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("Folvane"));
    }
};

// One page path for Edit current page, and whether that page should reach the shell.
struct PageCase {
    const char* name;
    // The page path, made in the test's folder; "" for none.
    std::function<QString(const TempDir&)> page;
    bool handedToTheEditor;
};

// Only an existing, visible file is handed over. No path, a missing file, a folder, and a file
// whose name starts with a dot all give kNoPage.
const PageCase kPages[] = {
    {"NoPageYet", [](const TempDir&) { return QString(); }, false},
    {"PageCreated",
     [](const TempDir& dir) { return dir.write(QStringLiteral("page.html"), "<html></html>"); },
     true},
    {"PageMovedOrDeleted", [](const TempDir& dir) { return dir.path(QStringLiteral("gone.html")); },
     false},
    {"PathIsAFolder", [](const TempDir& dir) { return dir.path(); }, false},
    {"HiddenFile",
     [](const TempDir& dir) { return dir.write(QStringLiteral(".page.html"), "<html></html>"); },
     false},
};

TEST_F(ToolCommands, EditCurrentPageHandsAnExistingPageToTheDesktopsEditor)
{
    // The chosen editor program plays no part here.
    window->strExternalEditor = dir.write(QStringLiteral("editor"), "#!/bin/sh\n");
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.name);
        // Recorded calls are cleared for each case, and an OK answer is scripted only where the
        // notice is expected.
        messages.calls.clear();
        shell.calls.clear();
        vars.document.strHTMLPagePath = c.page(dir);
        if (!c.handedToTheEditor)
            messages.answer(MessageAnswer::OK);
        trigger(MainCommand::mnuEdirCurrentPage);

        if (c.handedToTheEditor) {
            ASSERT_EQ(shell.calls.size(), 1);
            EXPECT_EQ(shell.calls[0].verb, QStringLiteral("edit"));
            EXPECT_EQ(shell.calls[0].path, vars.document.strHTMLPagePath);
            EXPECT_TRUE(messages.calls.isEmpty());
        } else {
            EXPECT_TRUE(shell.calls.isEmpty());
            expectNotice(kNoPage);
        }
    }
}

TEST_F(ToolCommands, ARefusedLaunchShowsNothing)
{
    // With a zero shell result, both commands still call the shell once each, show no message, and
    // keep the chosen editor.
    shell.result = 0;
    vars.document.strHTMLPagePath = dir.write(QStringLiteral("page.html"), "<html></html>");
    window->strExternalEditor = dir.write(QStringLiteral("editor"), "#!/bin/sh\n");
    trigger(MainCommand::mnuEdirCurrentPage);
    trigger(MainCommand::mnuLaunchExternalEditor);
    EXPECT_EQ(shell.calls.size(), 2);
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_FALSE(window->strExternalEditor.isEmpty());
}

// A shell that fails with an error instead of a result.
class FailingShell : public Shell {
public:
    // Every shell call throws instead of returning a result.
    int open(const QString&) override { throw std::runtime_error("no shell"); }
    int openAddress(const QUrl&) override { throw std::runtime_error("no shell"); }
    int run(const QString&) override { throw std::runtime_error("no shell"); }
    int edit(const QString&) override { throw std::runtime_error("no shell"); }
};

// Built by hand because the fixture's shell only records calls. The settings store gets a unique
// name, so runs share no stored values.
TEST(ToolCommandsWithAFailingShell, EditCurrentPageReportsTheErrorWithItsOwnCaption)
{
    TempDir dir;
    ScriptedMessageBoxes messages;
    ScriptedFileDialogs dialogs;
    ScriptedSecretDialogs secretDialogs;
    FailingShell shell;
    SettingsStore settings{QStringLiteral("folvane-failing-shell-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces)};
    AppServices services{messages, dialogs, secretDialogs, shell, settings, dir.path(), dir.path()};
    basVariables vars;
    frmMain window(vars, services);
    vars.document.strHTMLPagePath = dir.write(QStringLiteral("page.html"), "<html></html>");

    messages.answer(MessageAnswer::OK);
    // The thrown error becomes the cannot-launch warning with caption エラー, not the information
    // notice.
    window.action(MainCommand::mnuEdirCurrentPage)->trigger();
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].text, kCannotLaunch);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
}

TEST_F(ToolCommands, LaunchStartsThePresentProgramAloneAndForgetsAMissingOne)
{
    const QString editor = dir.write(QStringLiteral("editor"), "#!/bin/sh\n");
    vars.document.strHTMLPagePath = dir.write(QStringLiteral("page.html"), "<html></html>");
    window->strExternalEditor = editor;
    trigger(MainCommand::mnuLaunchExternalEditor);
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].verb, QStringLiteral("run"));
    // The run verb gets only the program path; the current page is not passed.
    EXPECT_EQ(shell.calls[0].path, editor) << "the program starts without the page";
    EXPECT_EQ(window->strExternalEditor, editor);
    EXPECT_TRUE(messages.calls.isEmpty());

    // A path to a deleted file and an empty path both give kEditorMissing, skip the shell, and
    // clear the stored choice.
    for (const QString& missing : {dir.path(QStringLiteral("deleted-editor")), QString()}) {
        SCOPED_TRACE(missing.toStdString());
        messages.calls.clear();
        shell.calls.clear();
        window->strExternalEditor = missing;
        messages.answer(MessageAnswer::OK);
        trigger(MainCommand::mnuLaunchExternalEditor);
        expectNotice(kEditorMissing);
        EXPECT_TRUE(shell.calls.isEmpty());
        EXPECT_TRUE(window->strExternalEditor.isEmpty());
    }
}

TEST_F(ToolCommands, ChoosingTheProgramAcceptsATypedNameThatTheLaunchLaterReports)
{
    const QString typed = dir.path(QStringLiteral("no-such-editor"));
    // The dialog returns a name that does not exist, and the choice takes it without any check.
    dialogs.choose(typed);
    trigger(MainCommand::mnuSelectExternalEditor);
    ASSERT_EQ(dialogs.requests.size(), 1);
    const FileDialogRequest& first = dialogs.requests[0];
    EXPECT_EQ(first.dialog, QStringLiteral("cdlExternalEditor"));
    EXPECT_EQ(first.kind, FileDialogKind::Open);
    EXPECT_EQ(first.flags, 4);
    // With no choice yet, the dialog proposes the documents folder.
    EXPECT_EQ(first.fileName, documents()) << "the first proposal is the documents folder";
    EXPECT_EQ(first.filter, kProgramFilter);
    EXPECT_TRUE(first.firstFilterListsPrograms) << "programs on Linux have no extension";
    EXPECT_EQ(window->strExternalEditor, typed);
    EXPECT_TRUE(messages.calls.isEmpty());

    // The next choice proposes the current one; cancelling keeps it.
    dialogs.cancel();
    trigger(MainCommand::mnuSelectExternalEditor);
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests[1].fileName, typed);
    EXPECT_EQ(window->strExternalEditor, typed);
    EXPECT_TRUE(messages.calls.isEmpty());

    messages.answer(MessageAnswer::OK);
    // Only the launch checks the file: the missing program is reported and the choice emptied.
    trigger(MainCommand::mnuLaunchExternalEditor);
    expectNotice(kEditorMissing);
    EXPECT_TRUE(window->strExternalEditor.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(ToolCommands, AnEmptyChoiceIsReportedAndEmptiesTheChoice)
{
    window->strExternalEditor = dir.write(QStringLiteral("editor"), "#!/bin/sh\n");
    // An empty name from the dialog, as opposed to a cancel, is reported and clears the previous
    // choice.
    dialogs.choose(QString());
    messages.answer(MessageAnswer::OK);
    trigger(MainCommand::mnuSelectExternalEditor);
    expectNotice(kNoProgram);
    EXPECT_TRUE(window->strExternalEditor.isEmpty());
}

TEST_F(ToolCommands, TheChosenProgramIsStoredAtShutdownAndReadAtStartUp)
{
    const QString editor = dir.write(QStringLiteral("editor"), "#!/bin/sh\n");
    dialogs.choose(editor);
    trigger(MainCommand::mnuSelectExternalEditor);
    // Choosing a program alone writes nothing to the settings.
    EXPECT_TRUE(
        settings.GetSetting(SettingsKeys::kExternalProgram, SettingsKeys::kEditor).isEmpty())
        << "nothing is stored before the program ends";

    // Form_Unload writes the choice under the external program section's editor key.
    window->Form_Unload();
    EXPECT_EQ(settings.GetSetting(SettingsKeys::kExternalProgram, SettingsKeys::kEditor), editor);

    // The window built after restart reads the stored editor back and launches it.
    restart();
    startUp();
    EXPECT_EQ(window->strExternalEditor, editor);
    trigger(MainCommand::mnuLaunchExternalEditor);
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].path, editor);
}

} // namespace
