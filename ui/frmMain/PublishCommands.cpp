// 「公開先の設定…」 and 「サーバーに公開」 at the end of the File menu.
#include "frmMain.h"

#include "core/AppServices.h"
#include "core/SiteSettings.h"
#include "platform/MessageBoxes.h"
#include "ui/frmPublish/frmPublish.h"
#include "ui/frmSiteSettings/frmSiteSettings.h"

#include <QFileInfo>

frmSiteSettings* frmMain::siteSettingsWindow() const
{
    return m_frmSiteSettings;
}

frmPublish* frmMain::publishWindow() const
{
    return m_frmPublish;
}

void frmMain::showSiteSettings()
{
    if (!m_frmSiteSettings)
        m_frmSiteSettings = new frmSiteSettings(m_services, this);
    m_frmSiteSettings->show();
    m_frmSiteSettings->raise();
    m_frmSiteSettings->activateWindow();
}

void frmMain::showPublish()
{
    if (m_frmPublish) {
        m_frmPublish->raise();
        m_frmPublish->activateWindow();
        return;
    }
    const QString page = m_vars.document.strHTMLPagePath;
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        m_services.messages.inform(
            QStringLiteral("公開するページがありません。先に「HTMLページ作成」でページを作って"
                           "ください。"));
        return;
    }
    const std::optional<SiteSettings::Site> site =
        SiteSettings::SiteStore(m_services.publishing.sitesFolder).siteHolding(page);
    if (!site) {
        m_services.messages.inform(
            QStringLiteral("このページを含む公開先がありません。「公開先の設定…」で、ページのある"
                           "フォルダーを含むローカルのフォルダーの公開先を作ってください。\n\n") +
            page);
        return;
    }
    m_frmPublish = new frmPublish(m_services, *site, {page}, this);
    m_frmPublish->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_frmPublish, &frmPublish::published, this, &frmMain::setStatusText);
    // The window covers the status bar while it is open: what was sent is
    // said again when the user closes it.
    connect(m_frmPublish, &QDialog::finished, this, [this, window = m_frmPublish.data()] {
        if (!window->summary().isEmpty())
            setStatusText(window->summary());
    });
    m_frmPublish->show();
    m_frmPublish->start();
}

void frmMain::installPublishCommands()
{
    installHandler(MainCommand::mnuSiteSettings, [this] { showSiteSettings(); });
    installHandler(MainCommand::mnuPublish, [this] { showPublish(); });
}
