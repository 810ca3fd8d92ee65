#pragma once

#include "core/SiteSettings.h"
#include "page/PublishFiles.h"
#include "page/PublishPlan.h"
#include "page/PublishUpload.h"

#include <QDialog>
#include <QThread>

class PublishWorker;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
struct AppServices;

// 「サーバーに公開」: the preflight of the pages, the plan (files changed on
// the server are ticked by the user to be overwritten), the upload with
// progress by file and bytes and キャンセル, and 「公開したページを開く」.
// The connection runs on its own thread; the window stays responsive.
class frmPublish : public QDialog {
    Q_OBJECT

public:
    frmPublish(AppServices& services, SiteSettings::Site site, QStringList pages,
               QWidget* parent = nullptr);
    ~frmPublish() override;

    // Checks the pages and, when nothing stops it, connects and plans.
    void start();

    QListWidget* lstProblems() const { return m_lstProblems; }
    QTreeWidget* trvPlan() const { return m_trvPlan; }
    QProgressBar* prgFiles() const { return m_prgFiles; }
    QProgressBar* prgBytes() const { return m_prgBytes; }
    QLabel* lblStatus() const { return m_lblStatus; }
    QPushButton* cmdPublish() const { return m_cmdPublish; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdOpenPage() const { return m_cmdOpenPage; }
    bool busy() const { return m_busy; }

    // The public address of the first page; empty without SiteUrl.
    QUrl publishedAddress() const;
    // What the last upload sent, as the status bar says it; empty before.
    QString summary() const { return m_summary; }

Q_SIGNALS:
    // After an upload: what was sent, for the status bar.
    void published(const QString& summary);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void showPlan(const PublishPlan::Plan& plan);
    void showProgress(const PublishUpload::Progress& progress);
    void showResult(const PublishUpload::Result& result);
    void showFailure(const QString& message);
    void publish();
    void cancel();
    void setBusy(bool busy);
    QString sitePath(const QString& remotePath) const;

    AppServices& m_services;
    SiteSettings::Site m_site;
    QStringList m_pages;
    PublishFiles::FileSet m_files;
    PublishPlan::Plan m_plan;
    QThread m_thread;
    PublishWorker* m_worker = nullptr; // lives on m_thread, deleted when it ends
    bool m_busy = false;
    QString m_summary;

    QLabel* m_lblSite = nullptr;
    QListWidget* m_lstProblems = nullptr;
    QTreeWidget* m_trvPlan = nullptr;
    QProgressBar* m_prgFiles = nullptr;
    QProgressBar* m_prgBytes = nullptr;
    QLabel* m_lblStatus = nullptr;
    QPushButton* m_cmdPublish = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdOpenPage = nullptr;
};
