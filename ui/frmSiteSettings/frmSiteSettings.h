#pragma once

#include "core/SiteSettings.h"

#include <QDialog>
#include <QThread>

class ConnectionTest;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
struct AppServices;

// 「公開先の設定…」: the list of sites, each edited in the form beside it;
// 追加, 削除, 保存 and 接続テスト.
class frmSiteSettings : public QDialog {
    Q_OBJECT

public:
    frmSiteSettings(AppServices& services, QWidget* parent = nullptr);
    ~frmSiteSettings() override;

    QListWidget* lstSites() const { return m_lstSites; }
    QLineEdit* txtName() const { return m_txtName; }
    QLineEdit* txtLocalFolder() const { return m_txtLocalFolder; }
    QComboBox* cboProtocol() const { return m_cboProtocol; }
    QLineEdit* txtHost() const { return m_txtHost; }
    QSpinBox* spnPort() const { return m_spnPort; }
    QLineEdit* txtUser() const { return m_txtUser; }
    QLineEdit* txtRemoteFolder() const { return m_txtRemoteFolder; }
    QLineEdit* txtKeyFile() const { return m_txtKeyFile; }
    QLineEdit* txtSiteUrl() const { return m_txtSiteUrl; }
    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdRemove() const { return m_cmdRemove; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdTest() const { return m_cmdTest; }

    // The site the form shows.
    SiteSettings::Site formSite() const;
    // 接続テスト is running.
    bool testing() const { return m_test != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void reloadList(const QString& select = QString());
    void showSite(const QString& name);
    void addSite();
    void removeSite();
    bool saveSite();
    void testConnection();
    void showTestResult(bool connected, const QString& error, bool folderSeen);

    AppServices& m_services;
    SiteSettings::SiteStore m_store;
    QString m_shownName;              // the saved name of the site in the form; empty for a new one
    QThread m_thread;                 // runs the connection tests
    ConnectionTest* m_test = nullptr; // the running test; lives on m_thread
    QListWidget* m_lstSites = nullptr;
    QLineEdit* m_txtName = nullptr;
    QLineEdit* m_txtLocalFolder = nullptr;
    QComboBox* m_cboProtocol = nullptr;
    QLineEdit* m_txtHost = nullptr;
    QSpinBox* m_spnPort = nullptr;
    QLineEdit* m_txtUser = nullptr;
    QLineEdit* m_txtRemoteFolder = nullptr;
    QLineEdit* m_txtKeyFile = nullptr;
    QLineEdit* m_txtSiteUrl = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdRemove = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdTest = nullptr;
};
