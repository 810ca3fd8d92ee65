// The template and page commands on the real main window, with a shell that
// records what it is asked to open instead of starting a browser.
#include "CommandWindowFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// The first entry covers both extensions by joining the patterns with a semicolon. Tests compare
// the filter text exactly with the filter in each request.
const QString kTemplateFilter =
    QStringLiteral("テンプレートHTMLファイル(*.htm, *.html)|*.htm;*.html|"
                   "テンプレートHTMLファイル(*.htm)|*.htm|"
                   "テンプレートHTMLファイル(*.html)|*.html|"
                   "すべてのファイル(*.*)|*.*");
const QString kPageFilter = QStringLiteral("HTMLファイル(*.htm, *.html)|*.htm;*.html|"
                                           "HTMLファイル(*.htm)|*.htm|"
                                           "HTMLファイル(*.html)|*.html|"
                                           "すべてのファイル(*.*)|*.*");
// The three information texts that expectMessage compares. kWriteFailed has the same text as the
// export error.
const QString kNoTemplate = QStringLiteral("テンプレートが選択されていません。");
const QString kNoValidTemplate = QStringLiteral("有効なテンプレートが選択されていません。");
const QString kWriteFailed = QStringLiteral("書き出し中にエラーが発生しました。");

class PageCommands : public CommandWindowTest {
protected:
    // The template is written in code page 932, with a bracketed placeholder in its H1, before
    // startUp runs. previewPath is the fixed preview name in the template's folder, which the
    // preview commands write and the shell is asked to open.
    PageCommands()
    {
        QDir().mkpath(dir.path(QStringLiteral("site")));
        templatePath =
            dir.write(QStringLiteral("site/template.html"),
                      encodeText(QStringLiteral("<HTML><HEAD><TITLE></TITLE></HEAD><BODY>\r\n"
                                                "<H1>[タイトル]</H1>\r\n</BODY></HTML>\r\n"),
                                 TextEncoding::Cp932));
        previewPath = dir.path(QStringLiteral("site/~Temp_4_Preview.html"));
        startUp();
    }

    static QString readPage(const QString& path)
    {
        // Pages are decoded as code page 932, the encoding the constructor uses for the template.
        return decodeText(TempDir::read(path), TextEncoding::Cp932);
    }

    // A failing ASSERT inside this helper only returns from the helper, and the test goes on. That
    // is why callers check the request count first wherever it matters.
    void expectRequest(int index, const char* dialog, FileDialogKind kind, int flags,
                       const QString& fileName, const QString& filter)
    {
        ASSERT_GT(dialogs.requests.size(), index);
        const FileDialogRequest& request = dialogs.requests[index];
        EXPECT_EQ(request.dialog, QString::fromLatin1(dialog));
        EXPECT_EQ(request.kind, kind);
        EXPECT_EQ(request.flags, flags);
        EXPECT_EQ(request.fileName, fileName);
        EXPECT_EQ(request.filter, filter);
        EXPECT_FALSE(request.firstFilterListsPrograms);
    }

    void expectMessage(int index, const QString& text)
    {
        ASSERT_GT(messages.calls.size(), index);
        EXPECT_EQ(messages.calls[index].text, text);
        EXPECT_EQ(messages.calls[index].icon, MessageIcon::Information);
        EXPECT_EQ(messages.calls[index].buttons, MessageButtons::OK);
    }

    QString templatePath;
    QString previewPath;
};

// Choosing a file stores it. Cancel keeps it, and the next request proposes the stored path
// instead of the documents folder. An empty name shows the no-template message and clears the
// path, without marking the document modified.
TEST_F(PageCommands, OpenTemplateTakesTheChosenFileAndKeepsItOnCancel)
{
    dialogs.choose(templatePath);
    trigger(MainCommand::mnuOpenTemplate);
    expectRequest(0, "cdlOpenTemplate", FileDialogKind::Open, 4, documents(), kTemplateFilter);
    EXPECT_EQ(vars.document.strHTMLTemplatePath, templatePath);

    dialogs.cancel();
    trigger(MainCommand::mnuOpenTemplate);
    expectRequest(1, "cdlOpenTemplate", FileDialogKind::Open, 4, templatePath, kTemplateFilter);
    EXPECT_EQ(vars.document.strHTMLTemplatePath, templatePath);
    EXPECT_TRUE(messages.calls.isEmpty());

    messages.answer(MessageAnswer::OK);
    dialogs.choose(QString());
    trigger(MainCommand::mnuOpenTemplate);
    expectMessage(0, kNoTemplate);
    EXPECT_TRUE(vars.document.strHTMLTemplatePath.isEmpty());
    EXPECT_FALSE(vars.blnModified);
    EXPECT_TRUE(shell.calls.isEmpty());
}

// Each row starts with empty records and its own template path. An existing template is opened by
// the shell. An empty or deleted one shows the no-valid-template message, clears the path and then
// offers the open dialog, which is cancelled here.
TEST_F(PageCommands, PreviewTemplateOpensAnExistingTemplateOrAsksForAnother)
{
    struct Row {
        const char* name;
        QString path;
        bool shown;
    };
    const Row rows[] = {
        {"existing template", templatePath, true},
        {"no template", QString(), false},
        {"deleted template", dir.path(QStringLiteral("site/deleted.html")), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vars.document.strHTMLTemplatePath = row.path;
        shell.calls.clear();
        messages.calls.clear();
        dialogs.requests.clear();
        if (!row.shown) {
            messages.answer(MessageAnswer::OK);
            dialogs.cancel();
        }
        trigger(MainCommand::mnuPreviewTemplate);
        if (row.shown) {
            ASSERT_EQ(shell.calls.size(), 1);
            EXPECT_EQ(shell.calls[0].verb, QStringLiteral("open"));
            EXPECT_EQ(shell.calls[0].path, templatePath);
            EXPECT_TRUE(messages.calls.isEmpty());
            EXPECT_EQ(vars.document.strHTMLTemplatePath, templatePath);
        } else {
            EXPECT_TRUE(shell.calls.isEmpty());
            expectMessage(0, kNoValidTemplate);
            // The path is cleared before the dialog, so it proposes the
            // documents folder.
            expectRequest(0, "cdlOpenTemplate", FileDialogKind::Open, 4, documents(),
                          kTemplateFilter);
            EXPECT_TRUE(vars.document.strHTMLTemplatePath.isEmpty());
        }
    }
}

// With no template, creating a page shows the message and opens the template dialog instead of the
// page dialog. That is the only request made, so the chosen template is stored but no page is
// written.
TEST_F(PageCommands, CreatePageWithoutTemplateAsksForTheTemplateInstead)
{
    messages.answer(MessageAnswer::OK);
    dialogs.choose(templatePath);
    trigger(MainCommand::mnuSaveHTML);
    expectMessage(0, kNoTemplate);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].dialog, QStringLiteral("cdlOpenTemplate"));
    EXPECT_EQ(vars.document.strHTMLTemplatePath, templatePath);
    EXPECT_TRUE(vars.document.strHTMLPagePath.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());
}

// The title goes into TITLE between the prefix and suffix, followed by a space, and replaces the
// H1 placeholder as bare text. The page and the preview get the same content. Request 0 is the
// cancelled first try and request 1 the chosen page, so the third request is at index 2.
TEST_F(PageCommands, CreatePageWritesThePageAndThePreviewAndShowsThePreview)
{
    vars.document.strHTMLTemplatePath = templatePath;
    vars.document.strTitlePrefix = QStringLiteral("【");
    vars.document.strTitleSuffix = QStringLiteral("】");
    window->txtTitle()->setText(QStringLiteral("桜"));
    window->setModified(false);
    const QString pagePath = dir.path(QStringLiteral("out/sakura.html"));
    QDir().mkpath(dir.path(QStringLiteral("out")));

    // The first page is proposed beside its template, where its relative
    // links resolve.
    dialogs.cancel();
    trigger(MainCommand::mnuSaveHTML);
    expectRequest(0, "cdlSaveHTML", FileDialogKind::Save, 6, dir.path(QStringLiteral("site")),
                  kPageFilter);
    EXPECT_TRUE(vars.document.strHTMLPagePath.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());

    dialogs.choose(pagePath);
    trigger(MainCommand::mnuSaveHTML);
    EXPECT_EQ(vars.document.strHTMLPagePath, pagePath);
    for (const QString& file : {pagePath, previewPath}) {
        const QString page = readPage(file);
        EXPECT_TRUE(page.contains(QStringLiteral("<TITLE>【桜】 </TITLE>"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<H1>桜</H1>")));
    }
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].verb, QStringLiteral("open"));
    EXPECT_EQ(shell.calls[0].path, previewPath);
    EXPECT_EQ(window->previewFiles(), QStringList{previewPath});
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_TRUE(statusText().isEmpty());
    EXPECT_FALSE(vars.blnModified);

    // The next page is proposed where the last one went, and a changed
    // article title reaches both files.
    window->txtTitle()->setText(QStringLiteral("梅"));
    dialogs.choose(pagePath);
    trigger(MainCommand::mnuSaveHTML);
    expectRequest(2, "cdlSaveHTML", FileDialogKind::Save, 6, pagePath, kPageFilter);
    EXPECT_TRUE(readPage(pagePath).contains(QStringLiteral("<H1>梅</H1>")));
    EXPECT_TRUE(readPage(previewPath).contains(QStringLiteral("<TITLE>【梅】 </TITLE>")));
}

// With the template's folder missing, the page dialog falls back to the documents folder.
TEST_F(PageCommands, CreatePageProposesTheDocumentsFolderWhenTheTemplatesFolderIsGone)
{
    vars.document.strHTMLTemplatePath = dir.path(QStringLiteral("gone/template.html"));
    dialogs.cancel();
    trigger(MainCommand::mnuSaveHTML);
    expectRequest(0, "cdlSaveHTML", FileDialogKind::Save, 6, documents(), kPageFilter);
}

// A UTF-8 template with a stray byte still makes its page, the byte as it
// stands; the status bar names its line.
TEST_F(PageCommands, CreatePageNamesTheLineOfBytesThatAreNotUtf8InTheStatusBar)
{
    const QByteArray templateBytes =
        QByteArray("\xEF\xBB\xBF<HTML><HEAD><TITLE></TITLE></HEAD>\r\n") +
        QStringLiteral("<H1>[タイトル]</H1>\r\n").toUtf8() +
        "<P>caf\xe9</P>\r\n<P>\x93\xfa</P>\r\n";
    dir.write(QStringLiteral("site/template.html"), templateBytes);
    vars.document.strHTMLTemplatePath = templatePath;
    window->txtTitle()->setText(QStringLiteral("桜"));
    const QString pagePath = dir.path(QStringLiteral("site/page.html"));
    dialogs.choose(pagePath);
    trigger(MainCommand::mnuSaveHTML);

    EXPECT_EQ(statusText(), QStringLiteral("テンプレートの 3 行目に UTF-8 ではないバイトがあります"
                                           "（ページにはそのまま写しました）"));
    const QByteArray page = TempDir::read(pagePath);
    EXPECT_TRUE(page.contains("<H1>\xe6\xa1\x9c</H1>\r\n<P>caf\xe9</P>\r\n<P>\x93\xfa</P>"))
        << page.toStdString();
    EXPECT_TRUE(messages.calls.isEmpty());
    ASSERT_EQ(shell.calls.size(), 1);
}

// Queued answers are used in order. The page dialog gets pagePath and the failed write takes the
// first OK. The no-valid-template message takes the second, and its template dialog is cancelled.
// strHTMLPagePath keeps pagePath even though no file was created.
TEST_F(PageCommands, CreatePageWithADeletedTemplateReportsTheFailureThenAsksForATemplate)
{
    const QString deleted = dir.path(QStringLiteral("site/deleted.html"));
    vars.document.strHTMLTemplatePath = deleted;
    const QString pagePath = dir.path(QStringLiteral("site/page.html"));
    dialogs.choose(pagePath);
    messages.answer(MessageAnswer::OK);
    messages.answer(MessageAnswer::OK);
    dialogs.cancel();
    trigger(MainCommand::mnuSaveHTML);

    EXPECT_EQ(vars.document.strHTMLPagePath, pagePath);
    EXPECT_FALSE(QFileInfo::exists(pagePath));
    ASSERT_EQ(messages.calls.size(), 2);
    expectMessage(0, kWriteFailed);
    expectMessage(1, kNoValidTemplate);
    EXPECT_EQ(statusText(), QStringLiteral("書き出しエラー"));
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests[1].dialog, QStringLiteral("cdlOpenTemplate"));
    EXPECT_TRUE(vars.document.strHTMLTemplatePath.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());
}

// The page write fails in a missing folder, but the preview beside the template is still written
// and opened.
TEST_F(PageCommands, CreatePageThatCannotBeWrittenIsReportedAndStillPreviewed)
{
    vars.document.strHTMLTemplatePath = templatePath;
    const QString unwritable = dir.path(QStringLiteral("missing/page.html"));
    dialogs.choose(unwritable);
    messages.answer(MessageAnswer::OK);
    trigger(MainCommand::mnuSaveHTML);

    ASSERT_EQ(messages.calls.size(), 1);
    expectMessage(0, kWriteFailed);
    EXPECT_EQ(statusText(), QStringLiteral("書き出しエラー"));
    EXPECT_TRUE(QFileInfo(previewPath).isFile());
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].path, previewPath);
}

// Preview with a deleted template goes straight to the template prompt. It writes no preview file
// and adds nothing to previewFiles.
TEST_F(PageCommands, PreviewPageWithADeletedTemplateAsksForATemplate)
{
    const QString deleted = dir.path(QStringLiteral("site/deleted.html"));
    vars.document.strHTMLTemplatePath = deleted;
    messages.answer(MessageAnswer::OK);
    dialogs.cancel();
    trigger(MainCommand::mnuPreviewHTML);
    expectMessage(0, kNoValidTemplate);
    expectRequest(0, "cdlOpenTemplate", FileDialogKind::Open, 4, documents(), kTemplateFilter);
    EXPECT_TRUE(vars.document.strHTMLTemplatePath.isEmpty());
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_TRUE(window->previewFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("site/~Temp_4_Preview.html"))));
}

// previewFiles gets one entry per preview even for the same path and even when the launch fails.
// Closing the window removes the preview file and leaves the template in place.
TEST_F(PageCommands, PreviewPageTwiceListsThePreviewTwiceAndShutdownDeletesIt)
{
    vars.document.strHTMLTemplatePath = templatePath;
    // A launch that fails is not looked at.
    shell.result = 0;
    trigger(MainCommand::mnuPreviewHTML);
    trigger(MainCommand::mnuPreviewHTML);
    EXPECT_EQ(window->previewFiles(), (QStringList{previewPath, previewPath}));
    ASSERT_EQ(shell.calls.size(), 2);
    EXPECT_TRUE(QFileInfo(previewPath).isFile());
    EXPECT_TRUE(messages.calls.isEmpty());
    EXPECT_TRUE(vars.document.strHTMLPagePath.isEmpty());

    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(QFileInfo::exists(previewPath));
    EXPECT_TRUE(QFileInfo(templatePath).isFile());
}

// Toolbar buttons 2, 3 and 4 run open template, preview page and create page. The drop-down has
// exactly two entries: page preview first, then template preview. Creating the page opens its
// preview, which makes the fourth shell call.
TEST_F(PageCommands, ToolbarButtonsAndThePreviewDropDownRunTheCommands)
{
    shown();
    const auto& buttons = window->mainToolbarButtons();
    dialogs.choose(templatePath);
    QTest::mouseClick(buttons.at(2).button, Qt::LeftButton);
    EXPECT_EQ(vars.document.strHTMLTemplatePath, templatePath);

    // Clicking the preview button itself previews the page.
    QToolButton* preview = buttons.at(3).button;
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0].path, previewPath);

    // Drop-down entry 1 previews the page, entry 2 the template.
    const QList<QAction*> entries = preview->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    entries[0]->trigger();
    entries[1]->trigger();
    ASSERT_EQ(shell.calls.size(), 3);
    EXPECT_EQ(shell.calls[1].path, previewPath);
    EXPECT_EQ(shell.calls[2].path, templatePath);

    const QString pagePath = dir.path(QStringLiteral("site/page.html"));
    dialogs.choose(pagePath);
    QTest::mouseClick(buttons.at(4).button, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(pagePath).isFile());
    EXPECT_EQ(shell.calls.size(), 4);
}

} // namespace
