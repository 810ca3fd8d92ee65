#include "frmPagePreview.h"

#include "core/ArticleSnapshot.h"
#include "core/CommandTexts.h"
#include "core/ProjectRoutines.h"
#include "core/ProjectRules.h"
#include "core/SettingsKeys.h"
#include "core/basVariables.h"
#include "page/ArticleCounts.h"
#include "page/basExportAsHTML.h"
#include "platform/LinkTargets.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/Twips.h"
#include "platform/editor/DocumentText.h"
#include "ui/common/WindowKit.h"
#include "ui/frmPagePreview/PreviewPlacement.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("ページプレビュー");
// The page the preview writes every version of the page into.
const QString kShellPage = QStringLiteral("<!DOCTYPE html><html><head></head><body></body></html>");

// A page with scripts is loaded afresh at every update so its scripts run as
// in any load; the engine takes pages given whole up to this size.
constexpr qsizetype kLargestFreshLoad = 2 * 1000 * 1000;

// One line per update with the moments it passed, in milliseconds since the
// epoch, for the latency benchmark (QT_LOGGING_RULES="folvane.preview.timing.info=true").
Q_LOGGING_CATEGORY(lcTiming, "folvane.preview.timing", QtWarningMsg)

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

bool hasScripts(const QString& html)
{
    return html.contains(QLatin1String("<script"), Qt::CaseInsensitive);
}

constexpr int kReadDelayMs = 20;

constexpr int kDefaultWidthTwips = 12000;
// The narrowest a first placement beside the main window makes the window.
constexpr int kNarrowestWidthTwips = 6000;

} // namespace

// A followed link goes to the window, which hands it to the desktop; the
// preview itself never navigates away. Its only page loads are the ones the
// window asks for.
class PreviewPage : public QWebEnginePage {
public:
    using LinkHandler = std::function<void(const QUrl&)>;

    PreviewPage(LinkHandler follow, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), m_follow(std::move(follow))
    {
        // Only a click opens another window: the template's scripts do not.
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    }

    // Lets the next main-frame load through: the window's own.
    void expectLoad() { m_expectingLoad = true; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const bool linkClicked = type == NavigationTypeLinkClicked;
        // A jump within the page stays in the page.
        if (url.hasFragment() &&
            url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment))
            return true;
        if (isMainFrame && m_expectingLoad && !linkClicked) {
            m_expectingLoad = false;
            return true;
        }
        // Frames of the template load as they like, but a click is followed.
        if (!isMainFrame && !linkClicked)
            return true;
        if (linkClicked)
            m_follow(url);
        return false;
    }

    // A link that asks for a new window (target="_blank", a middle click) is
    // followed like any other: the new page only catches where it would go.
    QWebEnginePage* createWindow(WebWindowType) override;

private:
    LinkHandler m_follow;
    bool m_expectingLoad = false;
};

namespace {

// The page a new window would show: it follows the first address it is sent
// to, loads nothing, and goes.
class LinkRelay : public QWebEnginePage {
public:
    LinkRelay(PreviewPage::LinkHandler follow, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), m_follow(std::move(follow))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (m_followed || !isMainFrame || url.isEmpty() ||
            url == QUrl(QStringLiteral("about:blank")))
            return false;
        m_followed = true;
        m_follow(url);
        deleteLater();
        return false;
    }

private:
    PreviewPage::LinkHandler m_follow;
    bool m_followed = false;
};

} // namespace

QWebEnginePage* PreviewPage::createWindow(WebWindowType)
{
    return new LinkRelay(m_follow, profile(), this);
}

namespace {

QString describeCounts(const ArticleCounts::Counts& counts)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    return QStringLiteral("本文 %1 字　全体 %2 字　原稿用紙 %3 枚")
        .arg(japanese.toString(counts.bodyCharacters), japanese.toString(counts.articleCharacters),
             japanese.toString(counts.manuscriptSheets));
}

QString loadScript()
{
    QFile file(QStringLiteral(":/frmPagePreview/PagePreview.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int settingNumber(const SettingsStore& settings, const QString& key, bool& ok)
{
    bool isNumber = false;
    const int value =
        settings.GetSetting(SettingsKeys::kPagePreview, key).trimmed().toInt(&isNumber);
    ok = ok && isNumber;
    return value;
}

} // namespace

frmPagePreview::frmPagePreview(basVariables& vars, const ArticleView& fields, Shell& shell,
                               DocumentReader reader, QWidget* parent)
    : QWidget(parent, Qt::Window), m_vars(vars), m_fields(fields), m_shell(shell),
      m_readDocument(std::move(reader)), m_script(loadScript())
{
    setObjectName(QStringLiteral("frmPagePreview"));
    setWindowTitle(kCaption);

    m_webPreview = WindowKit::named(new QWebEngineView(this), "webPreview");
    // A profile of its own (kept in memory) gives the template's page its own
    // renderer process: the editors share one, and whatever the template's
    // scripts do cannot hold them up.
    m_previewProfile = new QWebEngineProfile(this);
    m_previewPage = new PreviewPage([this](const QUrl& link) { followLink(link); },
                                    m_previewProfile, m_webPreview);
    m_webPreview->setPage(m_previewPage);
    m_webPreview->setContextMenuPolicy(Qt::NoContextMenu);
    m_lblReason = WindowKit::named(new QLabel(this), "lblReason");
    m_lblReason->setWordWrap(true);
    m_lblReason->setAlignment(Qt::AlignCenter);
    m_lblReason->setTextFormat(Qt::RichText);
    m_lblReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblReason->setMargin(Twips::toPixels(300));
    m_stack = WindowKit::named(new QStackedWidget(this), "stkPreview");
    m_stack->addWidget(m_webPreview);
    m_stack->addWidget(m_lblReason);
    m_lblCounts = WindowKit::named(new QLabel(this), "lblCounts");
    m_lblCounts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblLinkStatus = WindowKit::named(new QLabel(this), "lblLinkStatus");
    m_lblLinkStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, Twips::toPixels(45));
    layout->setSpacing(Twips::toPixels(45));
    layout->addWidget(m_stack, 1);
    auto* status = new QHBoxLayout;
    status->setContentsMargins(Twips::toPixels(90), 0, Twips::toPixels(90), 0);
    status->addWidget(m_lblCounts);
    status->addStretch();
    status->addWidget(m_lblLinkStatus);
    layout->addLayout(status);

    m_tmrUpdate = WindowKit::named(new QTimer(this), "tmrUpdate");
    m_tmrUpdate->setSingleShot(true);
    // A change is read a frame later: reading has the editors' renderer
    // write its document out, which would otherwise hold back the frame that
    // shows the typed character in the editor itself.
    m_tmrUpdate->setInterval(kReadDelayMs);
    connect(m_tmrUpdate, &QTimer::timeout, this, &frmPagePreview::readArticle);
    m_templateWatcher = new QFileSystemWatcher(this);
    connect(m_templateWatcher, &QFileSystemWatcher::fileChanged, this,
            &frmPagePreview::scheduleUpdate);
    connect(m_templateWatcher, &QFileSystemWatcher::directoryChanged, this,
            &frmPagePreview::scheduleUpdate);
    connect(m_webPreview, &QWebEngineView::loadFinished, this, [this](bool) { onLoadFinished(); });

    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

frmPagePreview::~frmPagePreview()
{
    // The page goes before the profile it belongs to.
    delete m_webPreview;
}

void frmPagePreview::scheduleUpdate()
{
    if (!isVisible())
        return;
    if (!m_changedAt)
        m_changedAt = nowMs();
    // A change during a read is read once that read is merged: the editors
    // write their documents out one read at a time.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    if (!m_tmrUpdate->isActive())
        m_tmrUpdate->start();
}

void frmPagePreview::updateNow()
{
    m_tmrUpdate->stop();
    readArticle();
}

void frmPagePreview::showMadePage(const QString& html, const QString& folder, const QString& name)
{
    // A read of the article still on its way must not replace this page.
    m_tmrUpdate->stop();
    ++m_generation;
    showPage(html, QUrl::fromLocalFile(folder + QLatin1Char('/')));
    setWindowTitle(kCaption + QStringLiteral(" - ") + name);
}

void frmPagePreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateNow();
    Q_EMIT visibilityChanged(true);
}

void frmPagePreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tmrUpdate->stop();
    Q_EMIT visibilityChanged(false);
}

void frmPagePreview::readArticle()
{
    // The three documents are asked for together; an editor that has not
    // changed answers at once from what it knows.
    const quint64 generation = ++m_generation;
    m_reading = true;
    m_readAgain = false;
    m_timing = {m_changedAt.value_or(nowMs()), nowMs()};
    m_changedAt.reset();
    ReadPartDocuments(m_readDocument, [this, generation, alive = QPointer<frmPagePreview>(this)](
                                          const PartDocuments& documents) {
        if (!alive || generation != m_generation)
            return;
        m_timing.serialised = nowMs();
        mergeArticle(documents);
        finishRead();
    });
}

void frmPagePreview::finishRead()
{
    m_reading = false;
    if (m_readAgain && isVisible())
        m_tmrUpdate->start();
    m_readAgain = false;
}

void frmPagePreview::watchTemplate(const QString& path)
{
    QStringList wanted;
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        wanted << file.absolutePath();
        if (file.exists())
            wanted << file.absoluteFilePath();
    }
    QStringList watched = m_templateWatcher->files() + m_templateWatcher->directories();
    std::sort(wanted.begin(), wanted.end());
    std::sort(watched.begin(), watched.end());
    if (wanted == watched)
        return;
    if (!watched.isEmpty())
        m_templateWatcher->removePaths(watched);
    if (!wanted.isEmpty())
        m_templateWatcher->addPaths(wanted);
}

void frmPagePreview::mergeArticle(const PartDocuments& documents)
{
    const ArticleSnapshot article(m_fields, documents);
    const bool pageSent = sendMergedPage(article);
    m_timing.merged = nowMs();
    // Counted while the page's renderer takes the page in: a long body takes
    // a while to count.
    setCounts(describeCounts(ArticleCounts::CountArticle(article)));
    if (pageSent)
        setWindowTitle(kCaption + QStringLiteral(" - ") + m_lblCounts->text());
}

bool frmPagePreview::sendMergedPage(const ArticleView& article)
{
    const QString templatePath = m_vars.document.strHTMLTemplatePath;
    watchTemplate(templatePath);
    if (templatePath.isEmpty()) {
        showReason(CommandTexts::kNoTemplate,
                   QStringLiteral("「ファイル」メニューの「テンプレートを開く」(Ctrl+T) で"
                                  "テンプレートを選ぶと、ここにページが表示されます。"));
        return false;
    }
    if (!NamesExistingFile(templatePath)) {
        showReason(QStringLiteral("テンプレートが見つかりません。"),
                   templatePath.toHtmlEscaped() +
                       QStringLiteral("<br>ファイルが移動または削除されていないか"
                                      "確認してください。"));
        return false;
    }

    basExportAsHTML::MergeFailure failure;
    const std::optional<basExportAsHTML::MergedPage> page =
        basExportAsHTML::MergePage(templatePath, m_vars, article, failure);
    if (!page) {
        using Kind = basExportAsHTML::MergeFailure::Kind;
        const QString checkHint =
            QStringLiteral("<br>「ツール」メニューの「テンプレートの確認」で詳しく確認できます。");
        if (failure.kind == Kind::Overlap) {
            showReason(QStringLiteral("テンプレートの %1 行目を結合できません。").arg(failure.line),
                       failure.reason.toHtmlEscaped() + checkHint);
        } else {
            showReason(QStringLiteral("テンプレートを読み込めません。"),
                       templatePath.toHtmlEscaped() + checkHint);
        }
        return false;
    }
    showPage(page->text, QUrl::fromLocalFile(basGetDirectory::GetDirectory(templatePath)));
    return true;
}

void frmPagePreview::showReason(const QString& headline, const QString& details)
{
    m_lblLinkStatus->clear();
    m_headline = headline;
    m_shownPage.clear();
    m_lblReason->setText(QStringLiteral("<p style=\"font-size:large\"><b>") +
                         headline.toHtmlEscaped() + QStringLiteral("</b></p><p>") + details +
                         QStringLiteral("</p>"));
    m_stack->setCurrentWidget(m_lblReason);
    setWindowTitle(kCaption + QStringLiteral(" - ") + headline);
    Q_EMIT updated();
}

void frmPagePreview::showPage(const QString& html, const QUrl& base)
{
    m_lblLinkStatus->clear();
    m_headline.clear();
    m_shownPage = html;
    m_stack->setCurrentWidget(m_webPreview);
    setWindowTitle(kCaption + QStringLiteral(" - ") + m_lblCounts->text());
    if (hasScripts(html) && html.toUtf8().size() <= kLargestFreshLoad) {
        loadAfresh(html, base);
        return;
    }
    m_pendingPage = html;
    if (base != m_loadedBase) {
        // A new folder is a new base for the page's style sheets and pictures.
        m_loadedBase = base;
        m_shellLoaded = false;
        m_previewPage->expectLoad();
        m_webPreview->setHtml(kShellPage, base);
        return;
    }
    applyPendingPage();
}

void frmPagePreview::loadAfresh(const QString& html, const QUrl& base)
{
    // The page is navigated to, at the place the reader had scrolled to.
    m_pendingPage = QString();
    m_timing.sent = nowMs();
    m_loadedBase = base;
    m_shellLoaded = false;
    m_webPreview->page()->runJavaScript(
        QStringLiteral("[window.scrollX, window.scrollY]"), QWebEngineScript::ApplicationWorld,
        [alive = QPointer<frmPagePreview>(this), html, base](const QVariant& place) {
            if (!alive)
                return;
            alive->m_restoreScroll = place.toList();
            alive->m_freshLoad = true;
            alive->m_previewPage->expectLoad();
            alive->m_webPreview->setHtml(html, base);
        });
}

void frmPagePreview::onLoadFinished()
{
    m_shellLoaded = true;
    if (std::exchange(m_freshLoad, false)) {
        if (m_restoreScroll.size() == 2) {
            m_webPreview->page()->runJavaScript(QStringLiteral("window.scrollTo(%1, %2)")
                                                    .arg(m_restoreScroll.at(0).toDouble())
                                                    .arg(m_restoreScroll.at(1).toDouble()),
                                                QWebEngineScript::ApplicationWorld);
        }
        m_restoreScroll.clear();
        if (m_pendingPage.isNull()) {
            traceUpdate(QVariantMap{{QStringLiteral("how"), QStringLiteral("load")}});
            Q_EMIT updated();
            return;
        }
    }
    applyPendingPage();
}

void frmPagePreview::applyPendingPage()
{
    if (!m_shellLoaded || m_applying || m_pendingPage.isNull())
        return;
    m_applying = true;
    const QString html = std::exchange(m_pendingPage, QString());
    m_timing.sent = nowMs();
    m_webPreview->page()->runJavaScript(
        m_script + u'(' + DocumentText::javaScriptLiteral(html) + u')',
        QWebEngineScript::ApplicationWorld,
        [alive = QPointer<frmPagePreview>(this)](const QVariant& answer) {
            if (!alive)
                return;
            alive->m_applying = false;
            if (alive->m_pendingPage.isNull()) {
                alive->traceUpdate(answer);
                Q_EMIT alive->updated();
            } else {
                alive->applyPendingPage();
            }
        });
}

void frmPagePreview::traceUpdate(const QVariant& shown) const
{
    if (!lcTiming().isInfoEnabled())
        return;
    // How the page's script showed the page, and its times in milliseconds.
    const QVariantMap how = shown.toMap();
    const auto ms = [&how](const char* key) {
        return how.value(QLatin1String(key), qQNaN()).toDouble();
    };
    qCInfo(lcTiming,
           "update changed=%.1f read=%.1f serialised=%.1f merged=%.1f sent=%.1f applied=%.1f "
           "how=%s parse=%.1f apply=%.1f layout=%.1f",
           m_timing.changed, m_timing.read, m_timing.serialised, m_timing.merged, m_timing.sent,
           nowMs(), qUtf8Printable(how.value(QStringLiteral("how")).toString()), ms("parse"),
           ms("apply"), ms("layout"));
}

void frmPagePreview::followLink(const QUrl& link)
{
    if (m_shell.followLink(link) != LinkTarget::Program)
        return;
    const QString message = QStringLiteral("リンク先は実行可能なファイルのため開きません: %1")
                                .arg(QFileInfo(link.toLocalFile()).fileName());
    m_lblLinkStatus->setText(message);
    setWindowTitle(kCaption + QStringLiteral(" - ") + message);
}

QString frmPagePreview::linkStatus() const
{
    return m_lblLinkStatus->text();
}

void frmPagePreview::setCounts(const QString& text)
{
    m_lblCounts->setText(text);
}

bool frmPagePreview::showsPage() const
{
    return m_stack->currentWidget() == m_webPreview;
}

QString frmPagePreview::reason() const
{
    return showsPage() ? QString() : m_headline;
}

QString frmPagePreview::countsText() const
{
    return m_lblCounts->text();
}

void frmPagePreview::restoreGeometry(SettingsStore& settings, const QRect& mainOuter,
                                     const QMargins& frame)
{
    bool ok = true;
    const int left = settingNumber(settings, SettingsKeys::kLeft, ok);
    const int top = settingNumber(settings, SettingsKeys::kTop, ok);
    const int width = settingNumber(settings, SettingsKeys::kWidth, ok);
    const int height = settingNumber(settings, SettingsKeys::kHeight, ok);
    const auto availableAround = [](const QRect& place) {
        // The screen the place is on, else the one it overlaps most.
        const QScreen* best = QGuiApplication::screenAt(place.center());
        int overlap = 0;
        for (const QScreen* screen : QGuiApplication::screens()) {
            if (best)
                break;
            const QRect common = screen->availableGeometry().intersected(place);
            if (common.width() * common.height() > overlap) {
                overlap = common.width() * common.height();
                best = screen;
            }
        }
        if (!best)
            best = QGuiApplication::primaryScreen();
        return best ? best->availableGeometry() : QRect(0, 0, 1280, 1024);
    };
    if (ok && width > 0 && height > 0) {
        const QRect stored = Twips::toPixels(left, top, width, height);
        setGeometry(PreviewPlacement::withinScreen(stored, frame, availableAround(stored)));
        return;
    }
    const QSize inner(Twips::toPixels(kDefaultWidthTwips),
                      std::max(mainOuter.height() - frame.top() - frame.bottom(), 300));
    setGeometry(PreviewPlacement::besideMainWindow(mainOuter, inner,
                                                   Twips::toPixels(kNarrowestWidthTwips), frame,
                                                   availableAround(mainOuter)));
}

void frmPagePreview::saveGeometry(SettingsStore& settings) const
{
    const QRect place = geometry();
    settings.SaveSetting(SettingsKeys::kPagePreview, SettingsKeys::kLeft,
                         QString::number(Twips::fromPixels(place.left())));
    settings.SaveSetting(SettingsKeys::kPagePreview, SettingsKeys::kTop,
                         QString::number(Twips::fromPixels(place.top())));
    settings.SaveSetting(SettingsKeys::kPagePreview, SettingsKeys::kWidth,
                         QString::number(Twips::fromPixels(place.width())));
    settings.SaveSetting(SettingsKeys::kPagePreview, SettingsKeys::kHeight,
                         QString::number(Twips::fromPixels(place.height())));
}
