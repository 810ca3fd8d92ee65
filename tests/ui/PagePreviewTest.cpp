// The live page preview on the real main window: opened from the View menu,
// the toolbar and F5, following the fields and the editors, telling why there
// is no page, opening links in the browser and keeping its place.
#include "CommandWindowFixture.h"

#include "platform/editor/RichTextEditor.h"
#include "ui/frmPagePreview/frmPagePreview.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Written in code page 932 by the constructor, so the preview has to read it as that. The
// bracketed names are filled from the fields, the style sheet link is relative to the template's
// folder, and the #out link is the one LinksOpenInTheBrowser clicks.
const QString kTemplate = QStringLiteral(
    "<HTML><HEAD><TITLE>サイト</TITLE><LINK rel=\"stylesheet\" href=\"site.css\"></HEAD>\r\n"
    "<BODY>\r\n<H1>[タイトル]</H1>\r\n<DIV id=\"body\">[本文]</DIV>\r\n"
    "<P><A id=\"out\" href=\"https://example.org/next.html\">次へ</A></P>\r\n</BODY></HTML>\r\n");

// Each test gets a main window started over a folder holding this template and its style sheet,
// with the template chosen and the title field set to 桜. Most tests wait for 桜 as the sign that
// the first page is shown.
class PagePreview : public CommandWindowTest {
protected:
    PagePreview()
    {
        // dir.write returns the file's path. It is kept so tests can restore, remove or rewrite
        // this same file.
        templatePath =
            dir.write(QStringLiteral("template.html"), encodeText(kTemplate, TextEncoding::Cp932));
        // The single rule gives the H1 a colour that no default style would. Reading that colour
        // back shows the sheet was loaded from beside the template.
        dir.write(QStringLiteral("site.css"), "h1 { color: rgb(1, 2, 3); }");
        startUp();
        // The template is chosen only after startUp. Later tests change this same value and call
        // updateNow, so the preview reads its template from here.
        vars.document.strHTMLTemplatePath = templatePath;
        window->txtTitle()->setText(QStringLiteral("桜"));
    }

    // Null until the preview has been opened in this run. After a restart with the preview closed
    // it stays null, as the settings test checks.
    frmPagePreview* preview() const { return window->pagePreviewWindow(); }

    // Runs a script in the preview's page and blocks until its result arrives, so callers can
    // treat the engine's asynchronous call as a plain function.
    QVariant runInPreview(const QString& script)
    {
        QVariant result;
        bool done = false;
        preview()->webPreview()->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        // On a ten-second timeout the failure names the script, and the returned QVariant stays
        // invalid, so its toString is empty.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
        return result;
    }

    // What the preview's page shows, once it shows `expected`.
    bool previewShows(const QString& expected)
    {
        // Polls for up to ten seconds, and each poll is itself a script round trip. A page with no
        // body yet counts as showing nothing, and matching is by substring anywhere in the visible
        // text.
        return QTest::qWaitFor(
            [&] {
                return runInPreview(QStringLiteral("document.body ? document.body.innerText : ''"))
                    .toString()
                    .contains(expected);
            },
            10000);
    }

    // Path of the template written by the constructor, used to restore or remove it.
    QString templatePath;
};

TEST_F(PagePreview, OpensFromTheViewMenuToolbarAndF5)
{
    shown();
    // The View menu's last entry, after a separator, is this checkable F5 item. The last main
    // toolbar button carries the same action, so all three ways lead to one command.
    QAction* item = window->action(MainCommand::mnuPagePreview);
    QMenu* view = window->menu(QStringLiteral("mnuView"));
    ASSERT_NE(view, nullptr);
    const QList<QAction*> entries = view->actions();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.back(), item);
    EXPECT_TRUE(entries.at(entries.size() - 2)->isSeparator());
    EXPECT_EQ(item->text(), QStringLiteral("ページプレビュー"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(window->mainToolbarButtons().back().button->defaultAction(), item);

    // Triggering opens a modeless window and checks the item. The page then shows the title
    // field's 桜 in place of [タイトル].
    item->trigger();
    ASSERT_NE(preview(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview()));
    EXPECT_FALSE(preview()->isModal());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(previewShows(QStringLiteral("桜")));
    // The template's folder is the page's base: its style sheet is applied.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return runInPreview(
                       QStringLiteral("getComputedStyle(document.querySelector('h1')).color"))
                       .toString() == QStringLiteral("rgb(1, 2, 3)");
        },
        10000));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // F5 and the toolbar button only open the preview. On an open preview neither one closes it or
    // unchecks the item, even though the item is checkable.
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_TRUE(preview()->isVisible()) << "F5 on an open preview keeps it open";
    EXPECT_TRUE(item->isChecked());
    QTest::mouseClick(window->mainToolbarButtons().back().button, Qt::LeftButton);
    EXPECT_TRUE(preview()->isVisible());
    EXPECT_TRUE(item->isChecked());
    // The template's page runs in a renderer of its own; the three editors
    // share one.
    const qint64 editors = window->editor(1)->page()->renderProcessPid();
    EXPECT_GT(editors, 0);
    EXPECT_EQ(window->editor(2)->page()->renderProcessPid(), editors);
    EXPECT_EQ(window->editor(3)->page()->renderProcessPid(), editors);
    // Different pids show that the page does not share the editors' renderer process.
    const qint64 page = preview()->webPreview()->page()->renderProcessPid();
    EXPECT_GT(page, 0);
    EXPECT_NE(page, editors);

    // Closing the window itself, not through the item, still brings the check mark back in step.
    preview()->close();
    EXPECT_FALSE(item->isChecked()) << "the close box unchecks the item";
}

TEST_F(PagePreview, ClosesByEscapeOrCtrlWAndTakesTheMainWindowsShortcuts)
{
    shown();
    QAction* item = window->action(MainCommand::mnuPagePreview);
    // Each round starts from a closed preview, because the round before closed it. F5 goes to the
    // main window, which must be active for it, and then the closing keys go to the active
    // preview.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), QKeySequence(Qt::Key_F5));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview()));
        preview()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview()));
        QTest::keySequence(preview(), keys);
        EXPECT_FALSE(preview()->isVisible());
        EXPECT_FALSE(item->isChecked());
    }

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keySequence(window.get(), QKeySequence(Qt::Key_F5));
    preview()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview()));
    // Ctrl+T pressed in the preview must fire the main window's open-template action exactly once.
    // dialogs.cancel() is set before the key press, and the single request counted afterwards is
    // the template dialog.
    QSignalSpy openTemplate(window->action(MainCommand::mnuOpenTemplate), &QAction::triggered);
    dialogs.cancel();
    QTest::keySequence(preview(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_EQ(openTemplate.count(), 1);
    EXPECT_EQ(dialogs.requests.size(), 1) << "the template dialog was asked for";
    // F5 pressed in the preview reaches the main window's command, which again only opens.
    QTest::keySequence(preview(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(preview()->isVisible()) << "F5 from the preview keeps it open";
}

TEST_F(PagePreview, FollowsTheFieldsAndTheEditorsAndCounts)
{
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("桜")));

    // A change to the title field needs no other call: the new title replaces the old one in the
    // shown page.
    window->txtTitle()->setText(QStringLiteral("新しい題"));
    EXPECT_TRUE(previewShows(QStringLiteral("新しい題")));
    // Here the title 新しい題 followed by the template's own サイト gives a TITLE beginning 新しい題 サイト.
    EXPECT_TRUE(preview()->shownPage().contains(QStringLiteral("<TITLE>新しい題 サイト")))
        << "the page title rule is applied as HTMLページ作成 applies it";

    // Typing in the editor: its document changes and it says so. (Real
    // keystrokes reach the preview in the desktop tests.)
    RichTextEditor* body = window->editor(2);
    body->setDocumentHTML(QStringLiteral("<BODY><P>abc</P></BODY>"));
    // Emitted by hand after the editor's own setter, in place of the signal a keystroke would
    // raise.
    Q_EMIT body->userChanged();
    EXPECT_TRUE(previewShows(QStringLiteral("abc")))
        << window->documentHTML(ArticlePart::Body).toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The body abc counts as 3 characters. The whole string is compared, full-width spaces
            // included.
            return preview()->countsText() == QStringLiteral("本文 3 字　全体 7 字　原稿用紙 1 枚");
        },
        10000))
        << preview()->countsText().toStdString();
    // The same counts are also shown at the end of the window title.
    EXPECT_TRUE(preview()->windowTitle().endsWith(preview()->countsText()));

    // A document replaced by code (the HTML source editor, a project opened).
    window->setDocumentHTML(ArticlePart::Body, QStringLiteral("<BODY><P>差し替え</P></BODY>"));
    // A document set through the main window is followed without userChanged being raised, and no
    // message box comes of it.
    EXPECT_TRUE(previewShows(QStringLiteral("差し替え")));
    EXPECT_EQ(messages.calls.size(), 0);
}

TEST_F(PagePreview, AnUpdatePatchesOnlyWhatChangedIntoTheLoadedPage)
{
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("桜")));
    window->setDocumentHTML(ArticlePart::Body,
                            QStringLiteral("<BODY><P>一つ目</P><P>二つ目</P></BODY>"));
    ASSERT_TRUE(previewShows(QStringLiteral("二つ目")));
    // Marks on nodes of the loaded page stay on the nodes that stay; the
    // changed text is changed in its own node.
    const QString texts =
        QStringLiteral("(() => { const all = [], walk = document.createTreeWalker("
                       "document.getElementById('body'), NodeFilter.SHOW_TEXT);"
                       " while (walk.nextNode()) if (walk.currentNode.nodeValue.trim())"
                       " all.push(walk.currentNode); return all; })()");
    // The marks are plain script properties on the heading and on the first two non-blank text
    // nodes inside #body. A reload or a rebuilt node would lose them.
    runInPreview(QStringLiteral("(() => { const t = %1; document.querySelector('h1').mark = 'h1';"
                                " t[0].mark = 'first'; t[1].mark = 'second'; return 0; })()")
                     .arg(texts));

    window->setDocumentHTML(ArticlePart::Body,
                            QStringLiteral("<BODY><P>一つ目</P><P>二つ目です</P></BODY>"));
    ASSERT_TRUE(previewShows(QStringLiteral("二つ目です")));
    // Expected h1,first,second,二つ目です,2: all three marks survive, the second text node now holds
    // the changed text, and there are still exactly two text nodes, so nothing was added beside
    // them.
    EXPECT_EQ(runInPreview(QStringLiteral("(() => { const t = %1; return [document.querySelector("
                                          "'h1').mark, t[0].mark, t[1].mark, t[1].nodeValue.trim(),"
                                          " t.length].join(); })()")
                               .arg(texts))
                  .toString(),
              QStringLiteral("h1,first,second,二つ目です,2"))
        << runInPreview(QStringLiteral("document.body.innerHTML")).toString().toStdString();
    // A patch, unlike a swap of the whole document, also leaves the style sheet in force.
    EXPECT_EQ(runInPreview(QStringLiteral("getComputedStyle(document.querySelector('h1')).color"))
                  .toString(),
              QStringLiteral("rgb(1, 2, 3)"))
        << "the style sheet stays applied";
}

// Paragraphs added, removed and replaced at the start, in the middle and at
// the end: after each update the patched body is the one a fresh load of the
// page shows, node for node.
TEST_F(PagePreview, EveryUpdateLeavesTheBodyAFreshLoadOfThePageWouldShow)
{
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("桜")));
    const struct {
        const char* change;
        QString paragraphs; // the step's marker 印N is where the change is
    } steps[] = {
        {"start", QStringLiteral("<P>印1</P><P>二</P><P>三</P><P>四</P>")},
        {"one inserted in the middle",
         QStringLiteral("<P>印1</P><P>二</P><P>印2</P><P>三</P><P>四</P>")},
        {"first removed", QStringLiteral("<P>二</P><P>印3</P><P>三</P><P>四</P>")},
        {"two appended",
         QStringLiteral("<P>二</P><P>印3</P><P>三</P><P>四</P><P>五</P><P>印4</P>")},
        {"two at the end removed", QStringLiteral("<P>二</P><P>印3</P><P>三</P><P>印5</P>")},
        {"one prepended", QStringLiteral("<P>印6</P><P>二</P><P>印3</P><P>三</P><P>印5</P>")},
        {"middle three replaced by one", QStringLiteral("<P>印6</P><P><B>太</B>印7</P><P>印5</P>")},
        {"text inside an element", QStringLiteral("<P>印6</P><P><B>太字印8</B>印7</P><P>印5</P>")},
        {"all replaced", QStringLiteral("<P>印9</P>")},
        {"the same paragraph twice", QStringLiteral("<P>印9</P><P>印9</P><P>印10</P>")},
    };
    // Markers are numbered in step order, so step n waits for 印n, which appears only once that
    // step's body is shown. For example, step 3 waits for 印3, which is new in "first removed".
    int step = 0;
    for (const auto& [change, paragraphs] : steps) {
        SCOPED_TRACE(change);
        window->setDocumentHTML(ArticlePart::Body,
                                QStringLiteral("<BODY>") + paragraphs + QStringLiteral("</BODY>"));
        ASSERT_TRUE(previewShows(QStringLiteral("印%1").arg(++step)));
        // The page as a script's string: a JSON array of it without its brackets.
        const QByteArray page =
            QJsonDocument(QJsonArray{preview()->shownPage()}).toJson(QJsonDocument::Compact);
        // Compact output of a one-string array is [" … "], so cutting the first and last byte
        // leaves an escaped string literal. DOMParser then rebuilds the body from the shown source
        // in the same engine, to compare with the patched live body.
        const QString fresh =
            runInPreview(QStringLiteral("new DOMParser().parseFromString(%1, 'text/html').body"
                                        ".innerHTML")
                             .arg(QString::fromUtf8(page.mid(1, page.size() - 2))))
                .toString();
        // Keeps two empty strings, such as from a timed-out script, from passing as equal.
        EXPECT_FALSE(fresh.isEmpty());
        EXPECT_EQ(runInPreview(QStringLiteral("document.body.innerHTML")).toString(), fresh);
    }
}

// A template whose script builds part of the page: every version of the page
// is loaded afresh, so the script runs on it once, as in a browser.
TEST_F(PagePreview, ATemplateWithAScriptIsLoadedAfreshAtEveryUpdate)
{
    // The script appends with +=, so it must run exactly once on each version of the page. A page
    // patched in place with its script run again would read 目次:桜目次:梅.
    dir.write(QStringLiteral("template.html"),
              encodeText(QStringLiteral("<HTML><HEAD><TITLE>サイト</TITLE></HEAD>\r\n<BODY>\r\n"
                                        "<H1>[タイトル]</H1><DIV id=\"toc\"></DIV>\r\n"
                                        "<SCRIPT>const heading = document.querySelector('h1');\r\n"
                                        "document.getElementById('toc').textContent +=\r\n"
                                        "    '目次:' + heading.textContent;</SCRIPT>\r\n"
                                        "</BODY></HTML>\r\n"),
                         TextEncoding::Cp932));
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("目次:桜")));

    for (const QString& title : {QStringLiteral("梅"), QStringLiteral("桃")}) {
        window->txtTitle()->setText(title);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Exact equality, not containment, so any text left over from an earlier heading
                // makes the wait fail.
                return runInPreview(QStringLiteral("document.getElementById('toc').textContent"))
                           .toString() == QStringLiteral("目次:") + title;
            },
            10000))
            << runInPreview(QStringLiteral("document.body.innerText")).toString().toStdString();
    }
}

TEST_F(PagePreview, TellsWhyThereIsNoPageInItsOwnBody)
{
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("桜")));

    // Applies a change, forces an update at once and returns the reason shown. After the first
    // call the page is already gone, so the wait passes immediately and the reason read is the one
    // updateNow has set.
    const auto reasonAfter = [&](const std::function<void()>& change) {
        change();
        preview()->updateNow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview()->showsPage(); }, 10000));
        return preview()->reason();
    };
    // An empty template path.
    EXPECT_EQ(reasonAfter([&] { vars.document.strHTMLTemplatePath.clear(); }),
              QStringLiteral("テンプレートが選択されていません。"));
    EXPECT_EQ(reasonAfter([&] {
                  // A path to a file that was never written in the folder.
                  vars.document.strHTMLTemplatePath = dir.path(QStringLiteral("gone.html"));
              }),
              QStringLiteral("テンプレートが見つかりません。"));
    // Two sections of one name: the placeholder on line 3 overlaps itself.
    EXPECT_EQ(reasonAfter([&] {
                  // Restores the good template, so the only fault left is the section names.
                  vars.document.strHTMLTemplatePath = templatePath;
                  vars.document.strSecSubTitle = vars.document.strSecTitle;
              }),
              QStringLiteral("テンプレートの 3 行目を結合できません。"));
    // The reason is also put at the end of the window title, and it is only shown there, never in
    // a message box.
    EXPECT_TRUE(preview()->windowTitle().endsWith(QStringLiteral("3 行目を結合できません。")));
    EXPECT_EQ(messages.calls.size(), 0) << "no message box";

    // With distinct names again, the same template joins and the page comes back.
    vars.document.strSecSubTitle = QStringLiteral("サブタイトル");
    preview()->updateNow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview()->showsPage(); }, 10000));
}

// A template in EUC-JP is read as it declares, not taken for code page 932
// by its bytes.
TEST_F(PagePreview, ShowsATemplateInTheEncodingItDeclares)
{
    dir.write(QStringLiteral("template.html"),
              encodeText(QStringLiteral("<HTML><HEAD><META charset=\"EUC-JP\">"
                                        "<TITLE>旧サイト</TITLE></HEAD>\r\n"
                                        "<BODY><H1>[タイトル]</H1><P>旧サイトへようこそ</P>"
                                        "</BODY></HTML>\r\n"),
                         TextEncoding::EucJp));
    shown();
    window->showPagePreview(true);
    EXPECT_TRUE(previewShows(QStringLiteral("桜")));
    EXPECT_TRUE(previewShows(QStringLiteral("旧サイトへようこそ")));
    // The title rule gives the field's title, a space, then the template's own title.
    EXPECT_TRUE(preview()->shownPage().contains(QStringLiteral("<TITLE>桜 旧サイト</TITLE>")))
        << preview()->shownPage().toStdString();
}

TEST_F(PagePreview, FollowsTheTemplateFileAsAnotherProgramChangesIt)
{
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("桜")));

    // Saved in place, as most editors do.
    dir.write(QStringLiteral("template.html"),
              encodeText(QString(kTemplate).replace(QStringLiteral("<BODY>"),
                                                    QStringLiteral("<BODY>\r\n<P>書き換え1</P>")),
                         TextEncoding::Cp932));
    // No update is called here: the preview notices the file changing on disk by itself.
    EXPECT_TRUE(previewShows(QStringLiteral("書き換え1")));

    // Removed, then written again under the same name.
    QFile::remove(templatePath);
    // Deleting the file takes the page away and shows the missing-template reason.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview()->showsPage(); }, 10000));
    EXPECT_EQ(preview()->reason(), QStringLiteral("テンプレートが見つかりません。"));
    dir.write(QStringLiteral("template.html"),
              encodeText(QString(kTemplate).replace(QStringLiteral("<BODY>"),
                                                    QStringLiteral("<BODY>\r\n<P>書き換え2</P>")),
                         TextEncoding::Cp932));
    // A new file under the old name is picked up again.
    EXPECT_TRUE(previewShows(QStringLiteral("書き換え2")));
}

TEST_F(PagePreview, LinksOpenInTheBrowser)
{
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("次へ")));
    runInPreview(QStringLiteral("document.getElementById('out').click()"));
    // The link goes to the shell with the open verb and the URL as written, and the preview does
    // not navigate away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.calls.isEmpty(); }, 10000));
    EXPECT_EQ(shell.calls.front().verb, QStringLiteral("open"));
    EXPECT_EQ(shell.calls.front().path, QStringLiteral("https://example.org/next.html"));
    EXPECT_TRUE(previewShows(QStringLiteral("桜"))) << "the preview stays on the page";
}

TEST_F(PagePreview, ALinkToAFileThatCouldRunIsRefusedOnTheStatusLine)
{
    // A shell script that, if it were ever run, would leave a file named ran beside itself. The
    // last check of the test looks for that file.
    const QString program =
        dir.write(QStringLiteral("run.sh"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    // Only the owner's read, write and execute bits are set, so the file is executable.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString other = dir.write(QStringLiteral("other.html"), "<html></html>");
    // A file the engine would not show but download: no page ever loads.
    const QString archive =
        dir.write(QStringLiteral("pages.zip"), QByteArray::fromHex("504b0506") + QByteArray(18, 0));
    // Three relative links: the script, an ordinary HTML page, and a target _blank link sized as a
    // 200 by 40 block so a mouse click has a fixed area to land on.
    dir.write(QStringLiteral("template.html"),
              encodeText(QString(kTemplate).replace(
                             QStringLiteral("<BODY>"),
                             QStringLiteral("<BODY>\r\n<P><A id=\"run\" href=\"run.sh\">実行</A> "
                                            "<A id=\"page\" href=\"other.html\">別のページ</A> "
                                            "<A id=\"blank\" href=\"pages.zip\" "
                                            "target=\"_blank\" style=\"display:block;"
                                            "width:200px;height:40px\">新しい窓</A></P>")),
                         TextEncoding::Cp932));
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(previewShows(QStringLiteral("別のページ")));

    runInPreview(QStringLiteral("document.getElementById('run').click()"));
    const QString refused = QStringLiteral("リンク先は実行可能なファイルのため開きません: run.sh");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview()->linkStatus().isEmpty(); }, 10000));
    // The refusal names the file as the link wrote it, and nothing reaches the shell.
    EXPECT_EQ(preview()->linkStatus(), refused);
    EXPECT_TRUE(preview()->windowTitle().endsWith(refused)) << "the title follows the status line";
    EXPECT_TRUE(shell.calls.isEmpty()) << "nothing was handed on";

    // An ordinary file link is handed on with its full path, the one dir.write returned, not the
    // relative href.
    runInPreview(QStringLiteral("document.getElementById('page').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.calls.size() == 1; }, 10000));
    EXPECT_EQ(shell.calls[0].verb, QStringLiteral("open"));
    EXPECT_EQ(shell.calls[0].path, other);

    // A real click on a link that asks for a window of its own: followed
    // like any other, whatever the engine would have done with the file.
    const QVariant box =
        runInPreview(QStringLiteral("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                    "(document.getElementById('blank').getBoundingClientRect())"));
    // The centre of the _blank link in the page's viewport, used directly as the click position on
    // the view's surface.
    const QVariantList centre = box.toList();
    ASSERT_EQ(centre.size(), 2);
    // The view's focus proxy is the widget that takes real mouse input.
    QWidget* surface = preview()->webPreview()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    // The shell opens this link like the other one, with the archive's full path, and the preview
    // still shows its page afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.calls.size() == 2; }, 10000));
    EXPECT_EQ(shell.calls[1].verb, QStringLiteral("open"));
    EXPECT_EQ(shell.calls[1].path, archive);
    EXPECT_TRUE(previewShows(QStringLiteral("桜"))) << "the preview stays on the page";
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("ran"))));

    // The next update of the page takes the notice away.
    window->txtTitle()->setText(QStringLiteral("次の題"));
    // This update clears both the status line and its copy in the window title.
    EXPECT_TRUE(previewShows(QStringLiteral("次の題")));
    EXPECT_TRUE(preview()->linkStatus().isEmpty());
    EXPECT_FALSE(preview()->windowTitle().endsWith(refused));
}

TEST_F(PagePreview, KeepsItsPlaceSizeAndVisibilityInTheSettings)
{
    shown();
    window->showPagePreview(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview()));
    // Sets the position and a 600 by 450 size directly on the window.
    preview()->setGeometry(120, 90, 600, 450);
    // Form_Unload writes the preview's state. Sizes are stored as fifteen times the pixel count:
    // 600 becomes 9000 and 450 becomes 6750.
    window->Form_Unload();
    EXPECT_EQ(settings.GetSetting(SettingsKeys::kPagePreview, SettingsKeys::kVisible),
              QStringLiteral("1"));
    EXPECT_EQ(settings.GetSetting(SettingsKeys::kPagePreview, SettingsKeys::kWidth),
              QStringLiteral("9000"));
    EXPECT_EQ(settings.GetSetting(SettingsKeys::kPagePreview, SettingsKeys::kHeight),
              QStringLiteral("6750"));

    // restart and startUp rebuild the main window from the same settings.
    restart();
    startUp();
    ASSERT_NE(preview(), nullptr) << "open at the end of the last run, open again";
    EXPECT_TRUE(preview()->isVisible());
    EXPECT_TRUE(window->action(MainCommand::mnuPagePreview)->isChecked());
    // Only the size is compared; the position is set but not checked.
    EXPECT_EQ(preview()->geometry().size(), QSize(600, 450));

    preview()->close();
    // The preview is closed before unloading, so visible is saved as 0 and the next start creates
    // no preview at all.
    window->Form_Unload();
    EXPECT_EQ(settings.GetSetting(SettingsKeys::kPagePreview, SettingsKeys::kVisible),
              QStringLiteral("0"));
    restart();
    startUp();
    EXPECT_EQ(preview(), nullptr);
}

} // namespace
