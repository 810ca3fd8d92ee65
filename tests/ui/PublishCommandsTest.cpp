// 「公開先の設定…」 and 「サーバーに公開」 from the real main window's File menu,
// against a fake server over a folder.
#include "CommandWindowFixture.h"

#include "ui/frmMain/MainStatusBar.h"
#include "ui/frmPublish/frmPublish.h"
#include "ui/frmSiteSettings/frmSiteSettings.h"

#include "FakeTransport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each test gets a local site whose index.html references a.png, plus one stored site "diary" that
// maps that folder to the server root. Publishing folders live under the temp dir, and the real
// main window is started on top of them.
class PublishCommands : public CommandWindowTest {
protected:
    PublishCommands()
    {
        QDir().mkpath(dir.path(QStringLiteral("site")));
        QDir().mkpath(dir.path(QStringLiteral("server")));
        page = dir.write(QStringLiteral("site/index.html"), R"(<img src="a.png">)");
        dir.write(QStringLiteral("site/a.png"), "picture");
        services.publishing.sitesFolder = dir.path(QStringLiteral("sites"));
        services.publishing.recordFolder = dir.path(QStringLiteral("records"));
        // Every transport the publish code asks for is a fresh FakeTransport rooted at the
        // "server" folder, so an upload becomes a plain file there. The endpoint and the second
        // argument are ignored.
        services.publishing.makeTransport = [this](const RemoteEndpoint&, const QString&) {
            return std::make_unique<FakeTransport>(dir.path(QStringLiteral("server")));
        };
        SiteSettings::Site site;
        site.name = QStringLiteral("diary");
        site.localFolder = dir.path(QStringLiteral("site"));
        site.remoteFolder = QStringLiteral("/");
        // The site is written to the store before startUp(), so it is already there when the
        // window starts.
        SiteSettings::SiteStore(services.publishing.sitesFolder).write(site);
        startUp();
    }

    QString page;
};

TEST_F(PublishCommands, PublishesTheProjectsPageAndSaysSoInTheStatusBar)
{
    // The command publishes the page the document points at; here that is the fixture's index.html
    // inside the site's local folder.
    vars.document.strHTMLPagePath = page;
    trigger(MainCommand::mnuPublish);
    frmPublish* publish = window->publishWindow();
    ASSERT_NE(publish, nullptr);
    // The plan is built asynchronously, hence the polling wait. Two rows are expected: index.html
    // and the a.png it references.
    QTRY_COMPARE_WITH_TIMEOUT(publish->trvPlan()->topLevelItemCount(), 2, 10000);
    publish->cmdPublish()->click();
    QTRY_COMPARE_WITH_TIMEOUT(window->stbMain()->panelText(1),
                              QStringLiteral("公開: diary に 2 件送りました。"), 10000);
    EXPECT_EQ(TempDir::read(dir.path(QStringLiteral("server/a.png"))), "picture");
    // A second choice of the command shows the same window.
    trigger(MainCommand::mnuPublish);
    EXPECT_EQ(window->publishWindow(), publish);
    // The status timer cleared the text while the window covered the status
    // bar: closing the window says it again.
    window->stbMain()->setPanelText(1, QString());
    publish->close();
    EXPECT_EQ(window->stbMain()->panelText(1), QStringLiteral("公開: diary に 2 件送りました。"));
}

// The first trigger has no page path, and the second has a page outside the site's local folder.
// Each gets its own notice and opens no publish window. acceptAllNotices keeps the notices from
// blocking.
TEST_F(PublishCommands, SaysWhyThereIsNothingToPublish)
{
    messages.acceptAllNotices();
    vars.document.strHTMLPagePath.clear();
    trigger(MainCommand::mnuPublish);
    vars.document.strHTMLPagePath = dir.write(QStringLiteral("elsewhere.html"), "<p>x</p>");
    trigger(MainCommand::mnuPublish);
    ASSERT_EQ(messages.calls.size(), 2);
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("HTMLページ作成")));
    EXPECT_TRUE(messages.calls[1].text.contains(QStringLiteral("公開先がありません")));
    EXPECT_EQ(window->publishWindow(), nullptr);
}

// The list shows the one site the fixture stored, and the form is filled in from it.
TEST_F(PublishCommands, SiteSettingsOpenWithTheSites)
{
    trigger(MainCommand::mnuSiteSettings);
    frmSiteSettings* settingsWindow = window->siteSettingsWindow();
    ASSERT_NE(settingsWindow, nullptr);
    EXPECT_TRUE(settingsWindow->isVisible());
    ASSERT_EQ(settingsWindow->lstSites()->count(), 1);
    EXPECT_EQ(settingsWindow->txtName()->text(), QStringLiteral("diary"));
}

} // namespace
