// "新着一覧の作成" on the real main window: the dialog played as a user
// plays it, the list made from three projects, shown in the page preview,
// and the choices kept for next time.
#include "CommandWindowFixture.h"

#include "core/MemoryArticleFields.h"
#include "core/basIOPoject.h"
#include "page/PageRecord.h"
#include "ui/frmArticleList/frmArticleList.h"
#include "ui/frmPagePreview/frmPagePreview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The block between [新着一覧] and [新着一覧ここまで] is the part repeated for each article. The test that
// follows expects three links from it, and a template lacking this block is reported as an error.
const QString kListTemplate = QStringLiteral(
    "<html><head><meta charset=\"utf-8\"><title>新着</title></head><body><ol>\n[新着一覧]\n"
    "<li>[日付] <a "
    "href=\"[リンク]\">[タイトル]</a></li>\n[新着一覧ここまで]\n</ol></body></html>\n");

// There are three projects, each with a date, a title and a page under site/news. Two sit in the
// projects folder and one lies outside it, so a test can add a folder and a single file as
// sources.
class ArticleListCommands : public CommandWindowTest {
protected:
    // XDG_STATE_HOME is saved so the destructor can put it back. It is pointed into the test
    // folder before startUp, because the page record is read from state/folvane/pages under it.
    ArticleListCommands() : m_savedState(qgetenv("XDG_STATE_HOME"))
    {
        // The record of pages made: empty, and the test's own.
        qputenv("XDG_STATE_HOME", dir.path(QStringLiteral("state")).toLocal8Bit());
        // The pages sit beside the list file site/news/index.html, so the links in the list come
        // out as bare file names such as b.html.
        QDir(dir.path()).mkpath(QStringLiteral("site/news"));
        QDir(dir.path()).mkpath(QStringLiteral("projects"));
        listTemplate = dir.write(QStringLiteral("site/list-template.html"), kListTemplate.toUtf8());
        writeArticle(QStringLiteral("projects/a.fvp"), QStringLiteral("2024年5月1日"),
                     QStringLiteral("五月の記事"));
        writeArticle(QStringLiteral("projects/b.fvp"), QStringLiteral("2024年7月1日"),
                     QStringLiteral("七月の記事"));
        // c.fvp lies outside projects, so adding that folder finds only two articles; the third
        // must be chosen through the file dialog.
        otherProject = writeArticle(QStringLiteral("c.fvp"), QStringLiteral("2024年6月1日"),
                                    QStringLiteral("六月の記事"));
        startUp();
    }

    // Puts back the value read at construction, so later tests see the caller's state folder
    // again.
    ~ArticleListCommands() override { qputenv("XDG_STATE_HOME", m_savedState); }

    // Writes a project that keeps its article and page path, so the list command can read the
    // date, title and page from the file. Returns the project file's path.
    QString writeArticle(const QString& name, const QString& date, const QString& title)
    {
        basVariables project;
        MemoryArticleFields fields;
        project.strProjectFile = dir.path(name);
        project.document.setDefaultSectionNames();
        project.document.intSaveDocument = 1;
        project.document.intSaveHTMLFilePath = 1;
        project.document.strHTMLPagePath = dir.path(
            QStringLiteral("site/news/") + QFileInfo(name).baseName() + QStringLiteral(".html"));
        project.document.strDateFormat = kDefaultDateFormat;
        fields.setText(ArticleText::Date, date);
        fields.setText(ArticleText::Title, title);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function returning
        // void.
        EXPECT_EQ(basIOPoject::WriteProjectFile(project, fields), 0);
        return project.strProjectFile;
    }

    // Opens the command as a user does, through the Tools menu. Before triggering it, the item is
    // checked to be last, with a separator right before it.
    void chooseFromToolsMenu()
    {
        QMenu* tools = window->menu(QStringLiteral("mnuTool"));
        ASSERT_NE(tools, nullptr);
        const QList<QAction*> items = tools->actions();
        ASSERT_GE(items.size(), 2);
        EXPECT_TRUE(items[items.size() - 2]->isSeparator()) << "a separator before the item";
        EXPECT_EQ(items.last()->text(), QStringLiteral("新着一覧の作成"));
        items.last()->trigger();
    }

    frmPagePreview* preview() const { return window->pagePreviewWindow(); }

    QString previewText()
    {
        QString text;
        bool done = false;
        // runJavaScript answers asynchronously, so the callback's result is waited for with the
        // event loop running for up to ten seconds. On a timeout, the empty text is returned.
        preview()->webPreview()->page()->runJavaScript(
            QStringLiteral("document.body ? document.body.innerText : ''"),
            [&](const QVariant& value) {
                text = value.toString();
                done = true;
            });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return text;
    }

    QString listTemplate;
    QString otherProject;

private:
    QByteArray m_savedState;
};

TEST_F(ArticleListCommands, MakesTheListFromThreeProjectsAndShowsItInThePreview)
{
    shown();
    const QString listFile = dir.path(QStringLiteral("site/news/index.html"));
    const QString feedFile = dir.path(QStringLiteral("site/news/feed.xml"));
    // Queued before the dialog opens; it answers the file dialog that cmdSource brings up.
    dialogs.choose(otherProject);
    onNextDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新着一覧の作成"));
        auto* ok = control<QPushButton>(dialog, "cmdOK");
        // OK stays disabled while the source list is empty.
        EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
        control<QLineEdit>(dialog, "txtListTemplate")->setText(listTemplate);
        control<QLineEdit>(dialog, "txtListFile")->setText(listFile);
        control<QSpinBox>(dialog, "spnCount")->setValue(10);
        control<QCheckBox>(dialog, "chkFeed")->setChecked(true);
        EXPECT_FALSE(ok->isEnabled()) << "a feed needs its file and the site's address";
        control<QLineEdit>(dialog, "txtFeedFile")->setText(feedFile);
        control<QLineEdit>(dialog, "txtSiteUrl")
            ->setText(QStringLiteral("https://example.jp/news/"));
        // A folder typed, and a project chosen in the file dialog.
        control<QLineEdit>(dialog, "txtSource")->setText(dir.path(QStringLiteral("projects")));
        // The first add takes the typed folder. cmdSource then fills the box with otherProject
        // from the file dialog, and the second add takes that, giving two entries.
        control<QPushButton>(dialog, "cmdAddSource")->click();
        control<QPushButton>(dialog, "cmdSource")->click();
        control<QPushButton>(dialog, "cmdAddSource")->click();
        EXPECT_EQ(control<QListWidget>(dialog, "lstSources")->count(), 2);
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    chooseFromToolsMenu();
    // Exactly one modal dialog was driven, and the only file dialog asked for was the project
    // chooser.
    EXPECT_EQ(dialogsDriven, 1);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].dialog, QStringLiteral("cdlListProject"));
    // No message box appeared at any point during the command.
    EXPECT_TRUE(messages.calls.isEmpty());

    const QString list = QString::fromUtf8(TempDir::read(listFile));
    const qsizetype july = list.indexOf(QStringLiteral("<a href=\"b.html\">七月の記事</a>"));
    const qsizetype june = list.indexOf(QStringLiteral("<a href=\"c.html\">六月の記事</a>"));
    const qsizetype may = list.indexOf(QStringLiteral("<a href=\"a.html\">五月の記事</a>"));
    // The articles run newest first: July (b) before June (c) before May (a). July must lie past
    // position 0, after the template's head.
    EXPECT_TRUE(july > 0 && june > july && may > june) << list.toStdString();
    EXPECT_TRUE(TempDir::read(feedFile).contains("<id>https://example.jp/news/b.html</id>"));
    // The status line counts all three articles, the two from the folder and the one chosen
    // singly.
    EXPECT_EQ(statusText(), QStringLiteral("新着一覧を作成しました: %1（3 件）").arg(listFile));

    ASSERT_NE(preview(), nullptr);
    EXPECT_TRUE(preview()->isVisible());
    EXPECT_TRUE(window->action(MainCommand::mnuPagePreview)->isChecked());
    // The preview loads asynchronously, so its text is polled until all three titles appear with
    // July first.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString shown = previewText();
            const qsizetype first = shown.indexOf(QStringLiteral("七月の記事"));
            return first >= 0 && shown.indexOf(QStringLiteral("六月の記事")) > first &&
                   shown.indexOf(QStringLiteral("五月の記事")) > first;
        },
        10000))
        << previewText().toStdString();
    EXPECT_TRUE(preview()->windowTitle().endsWith(QStringLiteral("index.html")));

    // The choices come back next time; cancelling makes nothing.
    QFile::remove(listFile);
    onNextDialog([&](QDialog& dialog) {
        // The dialog is the real frmArticleList, so its choices are compared whole with what the
        // first run entered. The sources keep the order in which they were added.
        auto& list = dynamic_cast<frmArticleList&>(dialog);
        ArticleListChoices expected;
        expected.listTemplate = listTemplate;
        expected.listFile = listFile;
        expected.count = 10;
        expected.feed = true;
        expected.feedFile = feedFile;
        expected.siteUrl = QStringLiteral("https://example.jp/news/");
        expected.sources = {dir.path(QStringLiteral("projects")), otherProject};
        EXPECT_TRUE(list.choices() == expected);
        control<QPushButton>(dialog, "cmdCancel")->click();
    });
    chooseFromToolsMenu();
    EXPECT_FALSE(QFile::exists(listFile));
}

// A template without the repeated block is reported with its file name and the error. Nothing is
// written and no preview opens.
TEST_F(ArticleListCommands, ATemplateWithoutItsBlockIsReportedWithItsFile)
{
    const QString broken = dir.write(QStringLiteral("broken.html"), "<ul></ul>\n");
    const QString listFile = dir.path(QStringLiteral("site/news/index.html"));
    // Queued for the one error box the command raises.
    messages.answer(MessageAnswer::OK);
    onNextDialog([&](QDialog& dialog) {
        control<QLineEdit>(dialog, "txtListTemplate")->setText(broken);
        control<QLineEdit>(dialog, "txtListFile")->setText(listFile);
        control<QPushButton>(dialog, "cmdOK")->click();
    });
    trigger(MainCommand::mnuArticleList);
    ASSERT_EQ(messages.calls.size(), 1);
    EXPECT_TRUE(
        messages.calls[0].text.startsWith(QStringLiteral("新着一覧を作成できませんでした。")));
    EXPECT_TRUE(messages.calls[0].text.contains(broken + QStringLiteral(": error: 繰り返しの部分が"
                                                                        "ありません。")))
        << messages.calls[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(listFile));
    EXPECT_EQ(preview(), nullptr) << "no preview opens";
}

// "HTMLページ作成" records the page it made; made again, the page's entry is
// replaced; a record that cannot be written is told in the status bar and
// the page is still made.
TEST_F(ArticleListCommands, CreatingAPageRecordsItForTheList)
{
    // The page template is written in Cp932 and carries the title placeholder inside H1.
    vars.document.strHTMLTemplatePath = dir.write(
        QStringLiteral("site/template.html"),
        encodeText(QStringLiteral("<HTML><HEAD><TITLE></TITLE></HEAD><BODY>\r\n<H1>[タイトル]"
                                  "</H1>\r\n</BODY></HTML>\r\n"),
                   TextEncoding::Cp932));
    vars.document.strDateFormat = kDefaultDateFormat;
    window->txtDate()->setText(QStringLiteral("2024年8月1日"));
    const QString page = dir.path(QStringLiteral("site/news/sakura.html"));
    const QString record = dir.path(QStringLiteral("state/folvane/pages"));
    // The page is made twice at the same path with different titles. The record must still hold
    // one entry, with the second title in place of the first.
    for (const QString& title : {QStringLiteral("桜"), QStringLiteral("梅")}) {
        window->txtTitle()->setText(title);
        dialogs.choose(page);
        trigger(MainCommand::mnuSaveHTML);
        const PageRecord::Contents contents = PageRecord::Read(record);
        ASSERT_EQ(contents.pages.size(), 1);
        EXPECT_EQ(contents.pages[0].pagePath, page);
        EXPECT_EQ(contents.pages[0].title, title);
        EXPECT_EQ(contents.pages[0].date, QStringLiteral("2024年8月1日"));
        EXPECT_EQ(contents.pages[0].dateFormat, kDefaultDateFormat);
        // The record keeps the project path in absolute form.
        EXPECT_EQ(contents.pages[0].projectPath, QFileInfo(vars.strProjectFile).absoluteFilePath());
    }
    // A record written without trouble leaves the status bar empty.
    EXPECT_TRUE(statusText().isEmpty());

    QDir(record).removeRecursively();
    // A plain file standing where the record folder goes makes writing the record fail.
    dir.write(QStringLiteral("state/folvane/pages"), "a file where the folder goes");
    dialogs.choose(page);
    trigger(MainCommand::mnuSaveHTML);
    // No answer is queued, so any message box here would fail the test; the failure is told only
    // in the status bar.
    EXPECT_TRUE(
        statusText().startsWith(QStringLiteral("新着一覧のための記録を書き込めませんでした: ")))
        << statusText().toStdString();
    // The page itself is still written even though its record failed.
    EXPECT_TRUE(QString::fromUtf8(TempDir::read(page)).contains(QStringLiteral("<H1>")));
}

} // namespace
