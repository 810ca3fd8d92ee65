/*
 * The dialog lists the sites held in m_store and edits one at a time in the form beside the list.
 * m_shownName holds the saved name of the site in the form, and saveSite and removeSite use it to
 * tell a new or renamed site from an existing one. A connection test is built from what the form
 * shows now, saved or not. It runs as a ConnectionTest on m_thread, and its finished signal comes
 * back to showTestResult on this window's thread. While a test runs, a close or reject request
 * only cancels it and leaves the window open.
 */
#include "frmSiteSettings.h"

#include "ConnectionTest.h"

#include "core/AppServices.h"
#include "platform/MessageBoxes.h"
#include "ui/frmPublish/WindowPrompts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using SiteSettings::Site;

namespace {

// Same order as the combo box items added in the constructor: index 0 is SFTP, 1 FTPS, 2 plain
// FTP. formSite and showSite translate between index and protocol through this table.
const RemoteEndpoint::Protocol kProtocols[] = {
    RemoteEndpoint::Protocol::Sftp, RemoteEndpoint::Protocol::Ftps, RemoteEndpoint::Protocol::Ftp};

} // namespace

frmSiteSettings::frmSiteSettings(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_store(services.publishing.sitesFolder)
{
    setObjectName(QStringLiteral("frmSiteSettings"));
    setWindowTitle(QStringLiteral("公開先の設定"));

    m_lstSites = new QListWidget(this);
    m_lstSites->setObjectName(QStringLiteral("lstSites"));
    const auto lineEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_txtName = lineEdit("txtName");
    m_txtLocalFolder = lineEdit("txtLocalFolder");
    m_cboProtocol = new QComboBox(this);
    m_cboProtocol->setObjectName(QStringLiteral("cboProtocol"));
    m_cboProtocol->addItems(
        {QStringLiteral("SFTP"), QStringLiteral("FTPS"), QStringLiteral("FTP（暗号化なし）")});
    m_txtHost = lineEdit("txtHost");
    m_spnPort = new QSpinBox(this);
    m_spnPort->setObjectName(QStringLiteral("spnPort"));
    // Port 0 shows the special-value text instead of a number, and addSite resets the field to it.
    m_spnPort->setRange(0, 65535);
    m_spnPort->setSpecialValueText(QStringLiteral("既定"));
    m_txtUser = lineEdit("txtUser");
    m_txtRemoteFolder = lineEdit("txtRemoteFolder");
    m_txtKeyFile = lineEdit("txtKeyFile");
    m_txtSiteUrl = lineEdit("txtSiteUrl");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名前:"), m_txtName);
    form->addRow(QStringLiteral("ローカルのフォルダー:"), m_txtLocalFolder);
    form->addRow(QStringLiteral("プロトコル:"), m_cboProtocol);
    form->addRow(QStringLiteral("サーバー:"), m_txtHost);
    form->addRow(QStringLiteral("ポート:"), m_spnPort);
    form->addRow(QStringLiteral("ユーザー:"), m_txtUser);
    form->addRow(QStringLiteral("サーバーのフォルダー:"), m_txtRemoteFolder);
    form->addRow(QStringLiteral("鍵ファイル（SFTP）:"), m_txtKeyFile);
    form->addRow(QStringLiteral("公開アドレス:"), m_txtSiteUrl);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Auto-default is off on every button, so only the one marked default below reacts to
        // Enter.
        b->setAutoDefault(false);
        return b;
    };
    m_cmdAdd = button("cmdAdd", QStringLiteral("追加"));
    m_cmdRemove = button("cmdRemove", QStringLiteral("削除"));
    m_cmdSave = button("cmdSave", QStringLiteral("保存"));
    m_cmdTest = button("cmdTest", QStringLiteral("接続テスト"));

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the form saves the site; it never closes the window.
    close->button(QDialogButtonBox::Close)->setAutoDefault(false);
    m_cmdSave->setDefault(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_cmdAdd, m_cmdRemove, m_cmdSave, m_cmdTest})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* columns = new QHBoxLayout;
    columns->addWidget(m_lstSites, 1);
    columns->addLayout(form, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // Wide enough for a full path in each field.
    resize(760, 340);

    // Selecting a row loads that site into the form. reloadList blocks this signal while it
    // rebuilds the list and calls showSite itself.
    connect(m_lstSites, &QListWidget::currentTextChanged, this, &frmSiteSettings::showSite);
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmSiteSettings::addSite);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmSiteSettings::removeSite);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSiteSettings::saveSite);
    connect(m_cmdTest, &QPushButton::clicked, this, &frmSiteSettings::testConnection);
    reloadList();
    // With no saved sites the form starts blank as a new site, so the first save creates one.
    if (m_lstSites->count() == 0)
        addSite();
}

frmSiteSettings::~frmSiteSettings()
{
    // The running test is cancelled so that its run() returns. Only then can quit and wait end the
    // thread before the thread object is destroyed.
    if (m_test)
        m_test->cancel();
    m_thread.quit();
    m_thread.wait();
}

Site frmSiteSettings::formSite() const
{
    Site site;
    // Name, host and address are trimmed; the other fields are taken as typed.
    site.name = m_txtName->text().trimmed();
    site.localFolder = m_txtLocalFolder->text();
    // currentIndex is -1 with no current item; the clamp turns that into 0, so the table is never
    // read at -1 and the protocol falls back to SFTP.
    site.protocol = kProtocols[std::max(0, m_cboProtocol->currentIndex())];
    site.host = m_txtHost->text().trimmed();
    site.port = m_spnPort->value();
    site.user = m_txtUser->text();
    site.remoteFolder = m_txtRemoteFolder->text();
    site.keyFile = m_txtKeyFile->text();
    site.siteUrl = m_txtSiteUrl->text().trimmed();
    return site;
}

void frmSiteSettings::reloadList(const QString& select)
{
    // Blocking signals keeps clear() and setCurrentItem from calling showSite through
    // currentTextChanged; showSite is called once, below, for the chosen row.
    const QSignalBlocker blocker(m_lstSites);
    m_lstSites->clear();
    m_lstSites->addItems(m_store.names());
    // Without a match the first row is selected and shown; with an empty list the form is left as
    // it was.
    const QList<QListWidgetItem*> found = m_lstSites->findItems(select, Qt::MatchExactly);
    if (!found.isEmpty()) {
        m_lstSites->setCurrentItem(found.first());
        showSite(select);
    } else if (m_lstSites->count() > 0) {
        m_lstSites->setCurrentRow(0);
        showSite(m_lstSites->item(0)->text());
    }
}

void frmSiteSettings::showSite(const QString& name)
{
    QString error;
    const std::optional<Site> site = m_store.read(name, &error);
    // A failed read leaves the form and m_shownName unchanged. The warning is skipped for an empty
    // name, which currentTextChanged may send when the list has no current item.
    if (!site) {
        if (!name.isEmpty())
            m_services.messages.warn(error);
        return;
    }
    m_shownName = site->name;
    m_txtName->setText(site->name);
    m_txtLocalFolder->setText(site->localFolder);
    // A protocol missing from the table leaves the combo box where it was.
    for (int i = 0; i < int(std::size(kProtocols)); ++i) {
        if (kProtocols[i] == site->protocol)
            m_cboProtocol->setCurrentIndex(i);
    }
    m_txtHost->setText(site->host);
    m_spnPort->setValue(site->port);
    m_txtUser->setText(site->user);
    m_txtRemoteFolder->setText(site->remoteFolder);
    m_txtKeyFile->setText(site->keyFile);
    m_txtSiteUrl->setText(site->siteUrl);
}

void frmSiteSettings::addSite()
{
    // An empty m_shownName marks the form as a new site: saveSite then removes no old entry and
    // checks the name against every stored one.
    m_shownName.clear();
    m_lstSites->clearSelection();
    for (QLineEdit* edit : {m_txtName, m_txtLocalFolder, m_txtHost, m_txtUser, m_txtRemoteFolder,
                            m_txtKeyFile, m_txtSiteUrl})
        edit->clear();
    m_cboProtocol->setCurrentIndex(0);
    m_spnPort->setValue(0);
    m_txtName->setFocus();
}

void frmSiteSettings::removeSite()
{
    // An unsaved form has nothing in the store to remove.
    if (m_shownName.isEmpty())
        return;
    if (m_services.messages.show(
            QStringLiteral("公開先「%1」を削除しますか？（サーバーのファイルは削除しません）")
                .arg(m_shownName),
            MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // Only the stored entry is removed. The list then falls back to its first site, or to a blank
    // new one when none remains.
    m_store.remove(m_shownName);
    m_shownName.clear();
    reloadList();
    if (m_lstSites->count() == 0)
        addSite();
}

bool frmSiteSettings::saveSite()
{
    const Site site = formSite();
    // NameProblem gives an empty string for an acceptable name.
    const QString problem = SiteSettings::NameProblem(site.name);
    if (!problem.isEmpty()) {
        m_services.messages.warn(problem);
        return false;
    }
    // A new or renamed site may not take a name that is already stored; keeping the shown name
    // passes this check.
    if (site.name != m_shownName && m_store.names().contains(site.name)) {
        m_services.messages.warn(QStringLiteral("同じ名前の公開先があります: ") + site.name);
        return false;
    }
    QString error;
    if (!m_store.write(site, &error)) {
        m_services.messages.warn(error);
        return false;
    }
    // The old entry is removed only after the new one is written, so a failed write loses nothing.
    // For example, renaming a to b writes b first and then removes a.
    if (!m_shownName.isEmpty() && m_shownName != site.name)
        m_store.remove(m_shownName);
    // Reselecting the saved name makes showSite run again, which sets m_shownName to the new name.
    reloadList(site.name);
    return true;
}

void frmSiteSettings::testConnection()
{
    // One test at a time; the test button is also disabled while one runs.
    if (m_test)
        return;
    const Site site = formSite();
    const auto& setup = m_services.publishing;
    // makeTransport may be unset or may return null; both cases end in the same warning.
    std::unique_ptr<RemoteTransport> transport =
        setup.makeTransport ? setup.makeTransport(site.endpoint(), setup.trustFolder) : nullptr;
    if (!transport) {
        m_services.messages.warn(SiteSettings::NoTransportMessage(site.protocol));
        return;
    }
    // Plain FTP gets a warning but is still tested.
    if (site.protocol == RemoteEndpoint::Protocol::Ftp)
        m_services.messages.warn(SiteSettings::PlainFtpWarning());
    std::unique_ptr<SecretStore> store = setup.makeSecretStore ? setup.makeSecretStore() : nullptr;
    // The prompts take the site, the message and secret dialogs, and a secret store that may be
    // null. ConnectionTest owns them from here and uses them during open() on the test thread.
    auto prompts = std::make_unique<WindowPrompts>(m_services.messages, m_services.secretDialogs,
                                                   std::move(store), site, this);
    m_test = new ConnectionTest(std::move(transport), std::move(prompts), site.remoteFolder);
    // When the thread finishes, a test still living on it is deleted there.
    m_test->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_test, &QObject::deleteLater);
    // The test lives on another thread, so this connection is queued and showTestResult runs on
    // the window's thread.
    connect(m_test, &ConnectionTest::finished, this, &frmSiteSettings::showTestResult);
    // The thread is started once and reused by later tests; it is stopped only in the destructor.
    if (!m_thread.isRunning())
        m_thread.start();
    m_cmdTest->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // m_test is the context object, so run() executes on m_thread and the window stays responsive.
    QMetaObject::invokeMethod(m_test, [test = m_test] { test->run(); });
}

void frmSiteSettings::showTestResult(bool connected, const QString& error, bool folderSeen)
{
    // Deleted on its own thread once run() has returned.
    m_test->deleteLater();
    // A null m_test lets a new test start and lets close and reject go through again.
    m_test = nullptr;
    m_cmdTest->setEnabled(true);
    unsetCursor();
    if (!connected) {
        // An empty transport message falls back to a generic text.
        m_services.messages.warn(error.isEmpty() ? QStringLiteral("接続できません。") : error);
        return;
    }
    // A missing remote folder is reported as information, not as a failure.
    m_services.messages.inform(folderSeen
                                   ? QStringLiteral("接続できました。")
                                   : QStringLiteral("接続できましたが、サーバーのフォルダーが"
                                                    "見つかりません（公開するときに作ります）。"));
}

void frmSiteSettings::reject()
{
    // A running test is cancelled first; the window closes once it stopped.
    if (m_test) {
        m_test->cancel();
        return;
    }
    QDialog::reject();
}

void frmSiteSettings::closeEvent(QCloseEvent* event)
{
    // Same as reject: a running test is cancelled and this close request is refused.
    if (m_test) {
        m_test->cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
