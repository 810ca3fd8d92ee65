// The main window's save, page and export commands on a full disk and into a
// read-only folder: the user is told, the previous file stays as it was, and
// the window goes on working.
#include "CommandWindowFixture.h"
#include "FailureInjection.h"

#include <QLineEdit>

namespace {

// The exact notice texts: the first for a failed save, the second for a failed page or export.
const QString kSaveFailed = QStringLiteral("保存中にエラーが発生しました。");
const QString kWriteFailed = QStringLiteral("書き出し中にエラーが発生しました。");

// One kind of write failure, together with the name used for the test instance.
struct FailureCase {
    const char* name;
    WriteFailure failure;
};

// Each test runs once for each failure kind, against the real window already started up and shown.
class CommandFailure : public CommandWindowTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    CommandFailure()
    {
        // The target folder must exist before InjectedWriteFailure is applied to it.
        QDir().mkpath(folder());
        startUp();
        shown();
    }

    // Where the failing file goes: the read-only folder, nothing else.
    QString folder() const { return dir.path(QStringLiteral("target")); }

    // Exactly one information box with only an OK button was shown.
    void expectOneNotice(const QString& text)
    {
        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].text, text);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Information);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::OK);
    }

    // Types into the title box as the user does.
    void typeTitle(const QString& title)
    {
        window->txtTitle()->clear();
        window->txtTitle()->setFocus();
        QTest::keyClicks(window->txtTitle(), title);
        EXPECT_EQ(window->txtTitle()->text(), title);
    }
};

TEST_P(CommandFailure, SaveTellsTheUserAndKeepsTheOldFile)
{
    // The article is kept too, so the save reads all three editors.
    vars.document.intSaveDocument = 1;
    vars.strProjectFile = folder() + QStringLiteral("/project.fvp");
    typeTitle(QStringLiteral("first"));
    trigger(MainCommand::mnuSaveProject);
    ASSERT_EQ(statusText(), QStringLiteral("保存完了"));
    // The bytes of the first good save, to compare with the file after the failed one.
    const QByteArray previous = TempDir::read(vars.strProjectFile);

    typeTitle(QStringLiteral("second"));
    ASSERT_TRUE(vars.blnModified);
    // Queued for the single notice the failure raises. Left unused, it would fail the fixture's
    // check in its destructor.
    messages.answer(MessageAnswer::OK);
    {
        // The failure lasts only for this block, so the retry below writes normally.
        InjectedWriteFailure failure(GetParam().failure, folder());
        ASSERT_TRUE(failure.applied());
        trigger(MainCommand::mnuSaveProject);
    }
    expectOneNotice(kSaveFailed);
    EXPECT_EQ(statusText(), QStringLiteral("保存エラー"));
    // The project is still modified, since nothing was saved.
    EXPECT_TRUE(vars.blnModified);
    EXPECT_EQ(TempDir::read(vars.strProjectFile), previous);
    // Hidden files are counted too: only project.fvp remains, so no temporary or partial file is
    // left behind by the failure.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("project.fvp")});

    // The window goes on: typing and saving again work.
    messages.calls.clear();
    typeTitle(QStringLiteral("third"));
    trigger(MainCommand::mnuSaveProject);
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_EQ(statusText(), QStringLiteral("保存完了"));
    EXPECT_FALSE(vars.blnModified);
    // The saved lines end in CRLF, and the new title sits on a line of its own.
    EXPECT_TRUE(TempDir::read(vars.strProjectFile).contains("\r\nthird\r\n"));
}

TEST_P(CommandFailure, CreatePageTellsTheUserAndKeepsTheOldPage)
{
    QDir().mkpath(dir.path(QStringLiteral("site")));
    // The template bytes are mixed: ASCII markup, with only the placeholder name encoded in Cp932.
    vars.document.strHTMLTemplatePath =
        dir.write(QStringLiteral("site/template.html"),
                  QByteArray("<HTML><BODY>\r\n<H1>[") +
                      encodeText(QStringLiteral("タイトル"), TextEncoding::Cp932) +
                      "]</H1>\r\n</BODY></HTML>\r\n");
    const QString page = folder() + QStringLiteral("/page.html");
    const QByteArray previous("<P>previous page</P>\r\n");
    // An old page at the same path, which must survive the failed write unchanged.
    dir.write(QStringLiteral("target/page.html"), previous);
    typeTitle(QStringLiteral("spring"));

    dialogs.choose(page);
    messages.answer(MessageAnswer::OK);
    {
        InjectedWriteFailure failure(GetParam().failure, folder());
        ASSERT_TRUE(failure.applied());
        trigger(MainCommand::mnuSaveHTML);
    }
    expectOneNotice(kWriteFailed);
    EXPECT_EQ(statusText(), QStringLiteral("書き出しエラー"));
    EXPECT_EQ(TempDir::read(page), previous);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.html")});
    // The page path chosen in the dialog is kept even though writing the page failed.
    EXPECT_EQ(vars.document.strHTMLPagePath, page);

    // The next page goes through.
    messages.calls.clear();
    dialogs.choose(page);
    trigger(MainCommand::mnuSaveHTML);
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_TRUE(TempDir::read(page).contains("<H1>spring</H1>"));
}

TEST_P(CommandFailure, ExportsTellTheUserAndKeepTheOldFile)
{
    // Both exports target the same file and go through the same failure and retry. SCOPED_TRACE
    // tags any failure with the command's number.
    for (const MainCommand command : {MainCommand::mnuExportToText, MainCommand::mnuExportToCSV}) {
        SCOPED_TRACE(int(command));
        const QString target = folder() + QStringLiteral("/export.txt");
        const QByteArray previous("previous export\r\n");
        dir.write(QStringLiteral("target/export.txt"), previous);
        typeTitle(QStringLiteral("summer"));
        // Cleared on each round so that expectOneNotice counts only this command's box.
        messages.calls.clear();

        dialogs.choose(target);
        messages.answer(MessageAnswer::OK);
        {
            InjectedWriteFailure failure(GetParam().failure, folder());
            ASSERT_TRUE(failure.applied());
            trigger(command);
        }
        expectOneNotice(kWriteFailed);
        EXPECT_EQ(statusText(), QStringLiteral("書き出しエラー"));
        EXPECT_EQ(TempDir::read(target), previous);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("export.txt")});

        messages.calls.clear();
        dialogs.choose(target);
        trigger(command);
        EXPECT_TRUE(messages.calls.isEmpty());
        EXPECT_EQ(statusText(), QStringLiteral("書き出し完了"));
        EXPECT_TRUE(TempDir::read(target).contains("summer"));
    }
}

// Each instance is named after its case, for example
// MainWindow/CommandFailure.SaveTellsTheUserAndKeepsTheOldFile/full_disk.
INSTANTIATE_TEST_SUITE_P(MainWindow, CommandFailure,
                         ::testing::Values(FailureCase{"full_disk", WriteFailure::FullDisk},
                                           FailureCase{"read_only_folder",
                                                       WriteFailure::ReadOnlyFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
