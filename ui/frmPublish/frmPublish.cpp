/*
 * Drives a publish from the window. start() collects the pages' files, lists their problems and
 * stops on any error. It then builds a transport, prompts and a PublishWorker moved onto m_thread,
 * and asks the worker to connect and plan. The worker's signals come back to showPlan,
 * showProgress, showResult and showFailure on the window's thread. m_busy, set through setBusy,
 * marks a step in flight: while it is set, Cancel is enabled and closing only cancels. publish()
 * reads the ticks from the tree back into m_plan and hands the chosen files to the worker.
 */
#include "frmPublish.h"

#include "PublishWorker.h"
#include "WindowPrompts.h"

#include "core/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Columns of the plan tree; the state column also carries each file's check box.
enum PlanColumn { kStateColumn, kFileColumn, kSizeColumn };

// Formats one preflight problem as a list line, showing the file relative to root when it lies
// inside root. For root "/site" and file "/site/a/b.html" the line shows "a/b.html"; a file
// elsewhere keeps its full path.
QString problemText(const PublishFiles::Problem& problem, const QString& root)
{
    QString file = problem.file;
    if (file.startsWith(root + QLatin1Char('/')))
        file = file.mid(root.size() + 1);
    QString text =
        (problem.severity == PublishFiles::Problem::Severity::Error ? QStringLiteral("エラー: ")
                                                                    : QStringLiteral("警告: ")) +
        file + QStringLiteral(": ") + problem.message;
    if (!problem.reference.isEmpty())
        text += QStringLiteral(": ") + problem.reference;
    return text;
}

// Bytes scaled into the range of a progress bar.
int permille(qint64 part, qint64 whole)
{
    // A total of zero or less shows as full. For 250 of 1000 bytes: 250 * 1000 / 1000 = 250, a
    // quarter of the bar's 0 to 1000 range.
    return whole <= 0 ? 1000 : int(part * 1000 / whole);
}

} // namespace

frmPublish::frmPublish(AppServices& services, SiteSettings::Site site, QStringList pages,
                       QWidget* parent)
    : QDialog(parent), m_services(services), m_site(std::move(site)), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("frmPublish"));
    setWindowTitle(QStringLiteral("サーバーに公開"));

    m_lblSite = new QLabel(QStringLiteral("公開先: ") + m_site.name, this);
    m_lstProblems = new QListWidget(this);
    m_lstProblems->setObjectName(QStringLiteral("lstProblems"));
    m_lstProblems->hide();
    m_trvPlan = new QTreeWidget(this);
    m_trvPlan->setObjectName(QStringLiteral("trvPlan"));
    m_trvPlan->setRootIsDecorated(false);
    m_trvPlan->setHeaderLabels(
        {QStringLiteral("状態"), QStringLiteral("ファイル"), QStringLiteral("バイト")});
    m_trvPlan->header()->setSectionResizeMode(kStateColumn, QHeaderView::ResizeToContents);
    m_trvPlan->header()->setSectionResizeMode(kFileColumn, QHeaderView::Stretch);
    m_trvPlan->header()->setSectionResizeMode(kSizeColumn, QHeaderView::ResizeToContents);
    m_prgFiles = new QProgressBar(this);
    m_prgFiles->setObjectName(QStringLiteral("prgFiles"));
    m_prgFiles->setFormat(QStringLiteral("%v / %m ファイル"));
    m_prgBytes = new QProgressBar(this);
    m_prgBytes->setObjectName(QStringLiteral("prgBytes"));
    // The byte bar spans 0 to 1000 so that byte counts larger than an int are shown scaled through
    // permille.
    m_prgBytes->setRange(0, 1000);
    m_prgBytes->setValue(0);
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Auto-default is off so that only the button made default below reacts to Enter.
        b->setAutoDefault(false);
        return b;
    };
    m_cmdPublish = button("cmdPublish", QStringLiteral("公開"));
    m_cmdCancel = button("cmdCancel", QStringLiteral("キャンセル"));
    m_cmdOpenPage = button("cmdOpenPage", QStringLiteral("公開したページを開く"));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button goes through reject(), which cancels instead of closing while busy.
    connect(close, &QDialogButtonBox::rejected, this, &frmPublish::reject);
    // Enter publishes what the plan shows, and does nothing before; it never
    // closes the window.
    close->button(QDialogButtonBox::Close)->setAutoDefault(false);
    m_cmdPublish->setDefault(true);
    // Publish, Cancel and Open stay disabled until a plan, a running step or a sent result enables
    // them.
    m_cmdPublish->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    m_cmdOpenPage->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_cmdPublish, m_cmdCancel, m_cmdOpenPage})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSite);
    layout->addWidget(m_lstProblems);
    layout->addWidget(m_trvPlan, 1);
    layout->addWidget(m_prgFiles);
    layout->addWidget(m_prgBytes);
    layout->addWidget(m_lblStatus);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(m_cmdPublish, &QPushButton::clicked, this, &frmPublish::publish);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmPublish::cancel);
    connect(m_cmdOpenPage, &QPushButton::clicked, this,
            [this] { m_services.shell.openAddress(publishedAddress()); });
}

// The worker is asked to cancel before the thread quits, so a long step returns. wait() then
// blocks until the thread has ended, so no worker code runs after the window is gone.
frmPublish::~frmPublish()
{
    if (m_worker)
        m_worker->cancel();
    m_thread.quit();
    m_thread.wait();
}

void frmPublish::start()
{
    m_files = PublishFiles::CollectFiles(m_pages, m_site.localFolder);
    for (const PublishFiles::Problem& problem : m_files.problems)
        m_lstProblems->addItem(problemText(problem, m_files.localFolder));
    m_lstProblems->setVisible(!m_files.problems.isEmpty());
    // Any error-level problem stops here, before a connection is made; warnings alone let the
    // publish go on.
    if (m_files.hasErrors()) {
        m_lblStatus->setText(
            QStringLiteral("エラーがあるので公開できません。直してからやり直してください。"));
        return;
    }
    // Plain FTP only warns; the publish still goes ahead.
    if (m_site.protocol == RemoteEndpoint::Protocol::Ftp)
        m_services.messages.warn(SiteSettings::PlainFtpWarning());

    const PublishingSetup& setup = m_services.publishing;
    std::unique_ptr<RemoteTransport> transport =
        setup.makeTransport ? setup.makeTransport(m_site.endpoint(), setup.trustFolder) : nullptr;
    if (!transport) {
        showFailure(SiteSettings::NoTransportMessage(m_site.protocol));
        return;
    }
    std::unique_ptr<SecretStore> store = setup.makeSecretStore ? setup.makeSecretStore() : nullptr;
    auto prompts = std::make_unique<WindowPrompts>(m_services.messages, m_services.secretDialogs,
                                                   std::move(store), m_site, this);
    m_worker = new PublishWorker(std::move(transport), std::move(prompts), m_site, m_files,
                                 PublishRecord::FileOf(setup.recordFolder, m_site.name));
    // Moved before any call so that connectAndPlan and upload run on m_thread, and the signal
    // connections below are queued back to this window's thread.
    m_worker->moveToThread(&m_thread);
    // The worker has no parent; it is deleted once the thread's event loop has finished.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &PublishWorker::planned, this, &frmPublish::showPlan);
    connect(m_worker, &PublishWorker::progressed, this, &frmPublish::showProgress);
    connect(m_worker, &PublishWorker::uploaded, this, &frmPublish::showResult);
    connect(m_worker, &PublishWorker::failed, this, &frmPublish::showFailure);
    m_thread.start();

    m_lblStatus->setText(QStringLiteral("接続しています…"));
    setBusy(true);
    // Invoked in the worker's thread because the worker lives there; the lambda captures the
    // worker pointer, not this.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->connectAndPlan(); });
}

void frmPublish::setBusy(bool busy)
{
    m_busy = busy;
    m_cmdCancel->setEnabled(busy);
    // Becoming busy always disables Publish, while becoming idle leaves it as it is. So showPlan
    // enables it, and showResult and showFailure leave it off.
    if (busy)
        m_cmdPublish->setEnabled(false);
}

void frmPublish::showPlan(const PublishPlan::Plan& plan)
{
    setBusy(false);
    m_plan = plan;
    m_trvPlan->clear();
    for (const PublishPlan::PlannedFile& file : plan.files) {
        auto* item = new QTreeWidgetItem(m_trvPlan);
        item->setText(kStateColumn, PublishPlan::StateLabel(file.state));
        item->setText(kFileColumn, file.relativePath);
        item->setText(kSizeColumn, QString::number(file.size));
        item->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setCheckState(kStateColumn, file.send ? Qt::Checked : Qt::Unchecked);
        // Only a file changed on the server is the user's choice.
        if (file.state != PublishPlan::FileState::ChangedOnServer)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    m_prgFiles->setRange(0, int(plan.toSend().size()));
    m_prgFiles->setValue(0);
    m_prgBytes->setValue(0);
    m_lblStatus->setText(QStringLiteral("送る予定: %1 件、%2 バイト")
                             .arg(plan.toSend().size())
                             .arg(plan.bytesToSend()));
    m_cmdPublish->setEnabled(true);
}

void frmPublish::publish()
{
    QList<PublishPlan::PlannedFile> files;
    // Rows and plan entries correspond by index, since showPlan added one row per file in order.
    // The loop stops at the smaller of the two counts.
    for (int i = 0; i < m_trvPlan->topLevelItemCount() && i < m_plan.files.size(); ++i) {
        PublishPlan::PlannedFile& file = m_plan.files[i];
        file.send = m_trvPlan->topLevelItem(i)->checkState(kStateColumn) == Qt::Checked;
        if (file.send)
            files << file;
    }
    m_prgFiles->setRange(0, int(files.size()));
    m_prgFiles->setValue(0);
    m_prgBytes->setValue(0);
    m_lblStatus->setText(QStringLiteral("送っています…"));
    setBusy(true);
    // files is captured by value, so the worker gets its own copy across threads.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, files] { worker->upload(files); });
}

void frmPublish::showProgress(const PublishUpload::Progress& progress)
{
    m_prgFiles->setValue(int(progress.fileIndex));
    // For 3 MB sent of 12 MB the bar stands at 3 * 1000 / 12 = 250.
    m_prgBytes->setValue(permille(progress.totalSent, progress.totalSize));
    m_lblStatus->setText(QStringLiteral("%1（%2 / %3 バイト）")
                             .arg(sitePath(progress.remotePath))
                             .arg(progress.totalSent)
                             .arg(progress.totalSize));
}

QString frmPublish::sitePath(const QString& remotePath) const
{
    // As the plan shows it: from the site's folder on the server.
    for (const PublishPlan::PlannedFile& file : m_plan.files) {
        if (file.remotePath == remotePath)
            return file.relativePath;
    }
    return remotePath;
}

void frmPublish::showResult(const PublishUpload::Result& result)
{
    setBusy(false);
    // The file bar ends on the count sent, which is below its maximum when files failed or the run
    // was cancelled.
    m_prgFiles->setValue(int(result.sent.size()));
    QString summary =
        QStringLiteral("公開: %1 に %2 件送りました").arg(m_site.name).arg(result.sent.size());
    if (!result.failed.isEmpty())
        summary += QStringLiteral("、%1 件は送れませんでした").arg(result.failed.size());
    if (result.cancelled)
        summary += QStringLiteral("（キャンセルしました）");
    summary += QStringLiteral("。");
    // The label gets the failures and any error, one per line. The signal and m_summary get only
    // the one-line summary.
    QString details = summary;
    for (const PublishUpload::FileFailure& failure : result.failed)
        details += QLatin1Char('\n') + sitePath(failure.remotePath) + QStringLiteral(": ") +
                   failure.message;
    if (!result.error.isEmpty())
        details += QLatin1Char('\n') + result.error;
    m_lblStatus->setText(details);
    // Open is enabled only if at least one file went out and a site address can be formed.
    m_cmdOpenPage->setEnabled(!result.sent.isEmpty() && publishedAddress().isValid());
    m_summary = summary;
    Q_EMIT published(summary);
}

void frmPublish::showFailure(const QString& message)
{
    setBusy(false);
    m_lblStatus->setText(message);
    // A failure also shows a warning box, besides the status line.
    m_services.messages.warn(message);
}

void frmPublish::cancel()
{
    if (m_worker)
        m_worker->cancel();
    // Cancel is disabled at once. m_busy stays set until the worker reports a result or a failure,
    // so the window still cannot close.
    m_cmdCancel->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("キャンセルしています…"));
}

QUrl frmPublish::publishedAddress() const
{
    // No address is formed without a site URL or without files; the first collected file is taken
    // as the page.
    if (m_site.siteUrl.isEmpty() || m_files.files.isEmpty())
        return QUrl();
    // A trailing slash is added so resolving keeps the last folder. A base path /site becomes
    // /site/, so a page a/b.html resolves to /site/a/b.html rather than /a/b.html.
    QUrl base(m_site.siteUrl.endsWith(QLatin1Char('/')) ? m_site.siteUrl
                                                        : m_site.siteUrl + QLatin1Char('/'));
    QUrl page;
    page.setPath(m_files.relativePath(m_files.files.first()));
    return base.resolved(page);
}

void frmPublish::reject()
{
    // A running transfer is cancelled first; the window closes once it stopped.
    if (m_busy) {
        cancel();
        return;
    }
    QDialog::reject();
}

void frmPublish::closeEvent(QCloseEvent* event)
{
    // Same rule as reject(): while a step runs, the window-system close is ignored after asking
    // the step to stop.
    if (m_busy) {
        cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
