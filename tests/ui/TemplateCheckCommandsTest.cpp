// The template check window on the real main window: opened from the Tools
// menu, from a failed "HTMLページ作成" and after a section rename, with a
// shell that records which line of the template it was asked to edit.
#include "CommandWindowFixture.h"

#include "ui/frmTemplateCheck/frmTemplateCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>

#include <cstdio>

namespace {

const QString kTemplate = QStringLiteral("<HTML><HEAD><TITLE>サイト</TITLE></HEAD>\r\n"
                                         "<BODY>\r\n<H1>[タイトル]</H1>\r\n<P>[本分]</P>\r\n"
                                         "[画像1]\r\n［日付］\r\n</BODY></HTML>\r\n");

// Fixture for the template check tests. Each test starts with kTemplate written to the temporary
// folder, the main window started, and the document pointing at that file.
class TemplateCheckCommands : public CommandWindowTest {
protected:
    TemplateCheckCommands()
    {
        // The file is written before startUp, so it exists when the window comes up. encodeText
        // gives the CP932 bytes that the report later names as code page 932.
        templatePath =
            dir.write(QStringLiteral("template.html"), encodeText(kTemplate, TextEncoding::Cp932));
        startUp();
        // With the title box set to 桜 and title mode 1, the report's page title reads 「桜 サイト」: the
        // title box joined with the template's own TITLE.
        vars.document.strHTMLTemplatePath = templatePath;
        window->txtTitle()->setText(QStringLiteral("桜"));
        vars.document.lngHTMLPageTitleMode = 1;
    }

    // The Tools menu's own item, as a user picks it.
    void chooseFromToolsMenu()
    {
        // The menu is found by its object name. ASSERT inside a void helper only returns from the
        // helper, so the calling test runs on after a failure.
        QMenu* tools = window->menu(QStringLiteral("mnuTool"));
        ASSERT_NE(tools, nullptr);
        QAction* item = nullptr;
        // The item is found by its shown text, as a user would find it, rather than through
        // MainCommand, so the menu wiring is covered too.
        for (QAction* a : tools->actions()) {
            if (a->text() == QStringLiteral("テンプレートの確認"))
                item = a;
        }
        ASSERT_NE(item, nullptr);
        item->trigger();
    }

    // Null until the check is first opened. After that the same window is kept and shown again, as
    // the first test's last steps check.
    frmTemplateCheck* checkWindow() const { return window->templateCheckWindow(); }

    // Clicks the link of a line number in the report, where it is drawn.
    void clickLine(int line)
    {
        QTextBrowser* report = checkWindow()->txtReport();
        const QString href = QStringLiteral("line:%1").arg(line);
        // Walks every block and text fragment of the report, looking for the anchor whose href is
        // "line:N", the form each line-number link takes.
        for (QTextBlock block = report->document()->begin(); block.isValid();
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(report->document());
                // One character into the fragment, so the cursor rectangle falls inside the link
                // text rather than on its left edge.
                cursor.setPosition(fragment.position() + 1);
                report->ensureCursorVisible();
                report->setTextCursor(cursor);
                // With the cursor after the link's first character, two pixels left of the caret's
                // centre lands on that first character.
                const QPoint at = report->cursorRect(cursor).center() - QPoint(2, 0);
                // A real mouse click on the viewport, so the report's own link handling runs and
                // asks the shell to edit that line.
                QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        }
        // Non-fatal: a missing link is reported, and the test goes on to its shell call checks,
        // which then fail as well.
        ADD_FAILURE() << "no link to line " << line;
    }

    QString templatePath;
};

TEST_F(TemplateCheckCommands, ToolsMenuOpensTheCheckWithItsVerdictAndALineOpensTheEditor)
{
    shown();
    chooseFromToolsMenu();
    ASSERT_NE(checkWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(checkWindow()));
    // The check is not modal, so the main window stays usable while it is open.
    EXPECT_FALSE(checkWindow()->isModal());
    EXPECT_EQ(checkWindow()->windowTitle(), QStringLiteral("テンプレートの確認"));
    // The two problems are the report entries for [本分] and ［日付］ checked just below.
    EXPECT_EQ(checkWindow()->lblVerdict()->text(), QStringLiteral("問題が 2 件あります"));

    const QString report = checkWindow()->txtReport()->toPlainText();
    for (const QString& expected :
         {QStringLiteral("コードページ 932 (Shift_JIS)"), QStringLiteral("行数: 7"),
          QStringLiteral("ページのタイトル: 「桜 サイト」"), QStringLiteral("[本分] は"),
          QStringLiteral("［日付］ は"), QStringLiteral("テンプレートにありません")})
        EXPECT_TRUE(report.contains(expected)) << expected.toStdString();
    // Opening the check never shows a message box.
    EXPECT_TRUE(messages.calls.isEmpty());

    clickLine(4);
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].verb, QStringLiteral("edit"));
    EXPECT_EQ(shell.calls[0].path, templatePath);
    EXPECT_EQ(shell.calls[0].line, 4);

    // A fixed template and "再確認": the same window, no problem left.
    dir.write(QStringLiteral("template.html"),
              encodeText(QStringLiteral("<title></title>\r\n[本文]\r\n"), TextEncoding::Cp932));
    // btnRecheck rereads the file from disk. The rewritten two-line template, with [本文] in place
    // of [本分], leaves no problem in the same window.
    checkWindow()->findChild<QPushButton*>(QStringLiteral("btnRecheck"))->click();
    EXPECT_EQ(checkWindow()->lblVerdict()->text(), QStringLiteral("問題はありません"));

    // An editor that does not start is reported.
    shell.result = 0;
    // A zero shell result means the editor did not start. The scripted OK answers the warning box
    // that follows.
    messages.answer(MessageAnswer::OK);
    clickLine(2);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_EQ(messages.calls[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.calls[0].text.startsWith(
        QStringLiteral("テンプレートをテキストエディタで開けません。")));

    // Closing only hides the window: the next mnuTemplateCheck shows the same object again instead
    // of making a new one.
    frmTemplateCheck* first = checkWindow();
    checkWindow()->close();
    trigger(MainCommand::mnuTemplateCheck);
    EXPECT_EQ(checkWindow(), first);
    EXPECT_TRUE(checkWindow()->isVisible());
}

TEST_F(TemplateCheckCommands, TheOpenCheckFollowsTheTemplateOnDisk)
{
    shown();
    trigger(MainCommand::mnuTemplateCheck);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(checkWindow()));
    QLabel* verdict = checkWindow()->lblVerdict();
    ASSERT_EQ(verdict->text(), QStringLiteral("問題が 2 件あります"));
    // The verdict once it is `expected`, or as it stands after a while.
    const auto verdictBecomes = [verdict](const QString& expected) {
        // Waits up to five seconds for the file watch to change the verdict. The wait's result is
        // ignored and the text returned, so a timeout fails the EXPECT with the verdict actually
        // shown.
        static_cast<void>(QTest::qWaitFor([&] { return verdict->text() == expected; }, 5000));
        return verdict->text();
    };
    // Every version starts with an empty title line, so only the body lines decide how many
    // problems there are.
    const auto templateText = [](const char* body) {
        return encodeText(QStringLiteral("<title></title>\r\n") + QString::fromUtf8(body),
                          TextEncoding::Cp932);
    };

    // Saved in place.
    dir.write(QStringLiteral("template.html"), templateText("[本文]\r\n"));
    EXPECT_EQ(verdictBecomes(QStringLiteral("問題はありません")),
              QStringLiteral("問題はありません"));

    // Saved as editors often do: a new file renamed over the old one.
    const QString saved =
        dir.write(QStringLiteral(".template.html.swp"), templateText("[本文]\r\n[本分]\r\n"));
    // rename puts a different file in place of the watched one under the same name. The verdict
    // must still follow it.
    ASSERT_EQ(std::rename(QFile::encodeName(saved).constData(),
                          QFile::encodeName(templatePath).constData()),
              0);
    // One problem: [本分] on the new file's third line.
    EXPECT_EQ(verdictBecomes(QStringLiteral("問題が 1 件あります")),
              QStringLiteral("問題が 1 件あります"));

    // The new file is the one followed from then on.
    dir.write(QStringLiteral("template.html"), templateText("[本文]\r\n[本分]\r\n［日付］\r\n"));
    // Written into the renamed-in file, so the watch has moved to it: two problems, [本分] and ［日付］.
    EXPECT_EQ(verdictBecomes(QStringLiteral("問題が 2 件あります")),
              QStringLiteral("問題が 2 件あります"));

    // Deleted, then written again.
    ASSERT_TRUE(QFile::remove(templatePath));
    // A deleted template turns the verdict into the not-found text without a message box. Writing
    // the file again brings the check back.
    EXPECT_EQ(verdictBecomes(QStringLiteral("テンプレートファイルが見つかりません。")),
              QStringLiteral("テンプレートファイルが見つかりません。"));
    dir.write(QStringLiteral("template.html"), templateText("[本文]\r\n"));
    EXPECT_EQ(verdictBecomes(QStringLiteral("問題はありません")),
              QStringLiteral("問題はありません"));
    // No change on disk, the deletion included, raises a message box.
    EXPECT_TRUE(messages.calls.isEmpty());
}

TEST_F(TemplateCheckCommands, ATemplateInTheHomeFolderIsShownFromTilde)
{
    // A folder of the (test's own) home folder, made and removed here.
    QDir home = QDir::home();
    const QString folderName = QStringLiteral("サイト");
    // The folder lives in the real home folder, so a folder left by an aborted run stops the test
    // at once rather than being reused or removed.
    ASSERT_FALSE(home.exists(folderName)) << "left over from an earlier run";
    ASSERT_TRUE(home.mkdir(folderName));
    const QString path = home.filePath(folderName + QStringLiteral("/template.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeText(kTemplate, TextEncoding::Cp932));
    file.close();
    vars.document.strHTMLTemplatePath = path;

    shown();
    trigger(MainCommand::mnuTemplateCheck);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(checkWindow()));
    const QString report = checkWindow()->txtReport()->toPlainText();
    // The report shows the path with the home folder written as ~, and the full home path appears
    // nowhere in it.
    EXPECT_TRUE(report.contains(QStringLiteral("~/サイト/template.html"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QDir::homePath())) << report.toStdString();

    // The manual's picture of this window.
    if (const QByteArray folder = qgetenv("FOLVANE_SCREENSHOTS"); !folder.isEmpty()) {
        // The window is only resized and laid out when FOLVANE_SCREENSHOTS names a folder, so the
        // grabbed picture has that size.
        checkWindow()->resize(760, 820);
        QApplication::processEvents();
        checkWindow()->grab().save(QString::fromLocal8Bit(folder) +
                                   QStringLiteral("/templatecheck.png"));
    }
    checkWindow()->close();
    // The window is closed first, then the folder and its template are removed, so the next run's
    // leftover check passes.
    EXPECT_TRUE(QDir(home.filePath(folderName)).removeRecursively());
}

TEST_F(TemplateCheckCommands, TheReportSaysWhichRuleDecidedTheEncodingAndWhereBytesAreNotUtf8)
{
    dir.write(QStringLiteral("template.html"),
              "<HTML><HEAD><META charset=\"utf-8\"><TITLE>x</TITLE></HEAD>\r\n<BODY>\r\n" +
                  encodeText(QStringLiteral("<P>日本語</P>\r\n"), TextEncoding::Cp932) +
                  "</BODY></HTML>\r\n");
    shown();
    trigger(MainCommand::mnuTemplateCheck);
    ASSERT_NE(checkWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(checkWindow()));
    // The single problem is the non-UTF-8 bytes, and its line link is 3.
    EXPECT_EQ(checkWindow()->lblVerdict()->text(), QStringLiteral("問題が 1 件あります"));
    const QString report = checkWindow()->txtReport()->toPlainText();
    for (const QString& expected :
         {QStringLiteral("文字コード: UTF-8（バイト順マークなし）、判定: 1 行目の文字コード宣言 "
                         "charset=utf-8"),
          QStringLiteral("UTF-8 ではないバイトがあります。")})
        EXPECT_TRUE(report.contains(expected)) << report.toStdString();
    clickLine(3);
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].line, 3);
}

TEST_F(TemplateCheckCommands, WithoutATemplateTheVerdictSaysSo)
{
    // An empty path and a path to a missing file give two different verdicts, and neither reaches
    // the shell.
    vars.document.strHTMLTemplatePath.clear();
    trigger(MainCommand::mnuTemplateCheck);
    EXPECT_EQ(checkWindow()->lblVerdict()->text(),
              QStringLiteral("テンプレートが選択されていません。"));
    vars.document.strHTMLTemplatePath = dir.path(QStringLiteral("gone.html"));
    trigger(MainCommand::mnuTemplateCheck);
    EXPECT_EQ(checkWindow()->lblVerdict()->text(),
              QStringLiteral("テンプレートファイルが見つかりません。"));
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(TemplateCheckCommands, FailedPageNamesTheLineAndReasonAndOffersTheCheck)
{
    vars.document.strSecImage2 = vars.document.strSecImage1;
    const QString pagePath = dir.path(QStringLiteral("page.html"));
    // Runs once with No and once with Yes; the check window opens only on Yes. Each pass clears
    // the recorded messages and scripts the save dialog again with pagePath.
    for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "yes" : "no");
        messages.calls.clear();
        dialogs.choose(pagePath);
        messages.answer(answer);
        trigger(MainCommand::mnuSaveHTML);
        ASSERT_EQ(messages.calls.size(), 1);
        EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
        EXPECT_EQ(messages.calls[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(messages.calls[0].text,
                  QStringLiteral("書き出し中にエラーが発生しました。\r\n\r\n"
                                 "テンプレートの 5 行目: セクション「画像1」と「画像2」が同じ名前"
                                 "なので、プレースホルダー [画像1] が重なっています。\r\n\r\n"
                                 "テンプレートの確認を開きますか？"));
        // The status bar shows the export error whatever the answer.
        EXPECT_EQ(statusText(), QStringLiteral("書き出しエラー"));
        EXPECT_EQ(checkWindow() != nullptr && checkWindow()->isVisible(),
                  answer == MessageAnswer::Yes);
    }
    // After the Yes pass, the window opened from the error holds a verdict with problems.
    EXPECT_TRUE(checkWindow()->lblVerdict()->text().startsWith(QStringLiteral("問題が")));
}

TEST_F(TemplateCheckCommands, RenamingASectionTheTemplateUsesWarnsAfterOk)
{
    // One row per outcome of the section name dialog: the body name typed, OK or cancel, whether
    // the rename warning is expected, and the answer scripted for it.
    struct Row {
        const char* name;
        QString body; // the name typed for the body section
        bool ok;      // closed with OK, else with キャンセル
        bool warned;
        MessageAnswer answer;
    } rows[] = {
        {"rename used only under the old name", QStringLiteral("記事"), true, true,
         MessageAnswer::No},
        {"rename, then open the check", QStringLiteral("記事"), true, true, MessageAnswer::Yes},
        {"rename cancelled", QStringLiteral("記事"), false, false, MessageAnswer::OK},
        {"OK without a rename", QStringLiteral("本文"), true, false, MessageAnswer::OK},
    };
    // The template uses only [本文], the body section's name before any rename.
    dir.write(QStringLiteral("template.html"),
              encodeText(QStringLiteral("<TITLE></TITLE>\r\n[本文]\r\n"), TextEncoding::Cp932));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from body name 本文, so typing 記事 is a fresh rename each time.
        vars.document.strSecBody = QStringLiteral("本文");
        messages.calls.clear();
        // An answer is scripted only where the warning is expected. The count check below catches
        // any other box.
        if (row.warned)
            messages.answer(row.answer);
        // The callback fills in and closes the section name dialog when mnuSectionName opens it.
        onNextDialog([&row](QDialog& dialog) {
            control<QLineEdit>(dialog, "txtBody")->setText(row.body);
            control<QPushButton>(dialog, row.ok ? "btnOK" : "btnCancel")->click();
        });
        trigger(MainCommand::mnuSectionName);
        ASSERT_EQ(messages.calls.size(), row.warned ? 1 : 0);
        if (row.warned) {
            EXPECT_EQ(messages.calls[0].icon, MessageIcon::Question);
            EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("[本文] → [記事]")));
            // The check window is made only by a Yes, so it is still null after the first row's
            // No.
            EXPECT_EQ(checkWindow() != nullptr, row.answer == MessageAnswer::Yes);
            if (checkWindow()) {
                // The check names the placeholder left under the old name.
                EXPECT_EQ(checkWindow()->lblVerdict()->text(),
                          QStringLiteral("問題が 1 件あります"));
                EXPECT_TRUE(checkWindow()->txtReport()->toPlainText().contains(
                    QStringLiteral("[本文] はプレースホルダーではないので、そのままページに残ります"
                                   "（変更前のセクション名）。セクション「本文」なら [記事] と"
                                   "書きます。")));
                // Closed before the next row runs.
                checkWindow()->close();
            }
        }
    }
}

} // namespace
