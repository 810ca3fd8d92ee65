#pragma once

#include "core/ArticleSnapshot.h"

#include <QMargins>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QVariantList>

#include <array>
#include <functional>
#include <optional>

class QFileSystemWatcher;
class QLabel;
class QStackedWidget;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;
class PreviewPage;
class SettingsStore;
class Shell;
struct basVariables;
enum class ArticlePart;

// The page as "HTMLページ作成" would write it now, shown live beside the
// main window with the article's character counts. Non-modal. A change is
// read a frame later (the editors without waiting) and merged in memory;
// changes made while a read is under way are read together once it is
// merged.
// Nothing is written to disk. Links open through the desktop (the browser for
// a page), except a link to a file that could run, which the status line
// refuses. Escape and Ctrl+W close it.
class frmPagePreview : public QWidget {
    Q_OBJECT

public:
    frmPagePreview(basVariables& vars, const ArticleView& fields, Shell& shell,
                   DocumentReader reader, QWidget* parent = nullptr);
    ~frmPagePreview() override;

    // The article, the project or the template may have changed: the preview
    // follows once the changes pause.
    void scheduleUpdate();
    // Reads and merges now instead of after the pause.
    void updateNow();
    // Shows a page made elsewhere, whose relative links start from `folder`,
    // with its name in the caption, until the article next changes.
    void showMadePage(const QString& html, const QString& folder, const QString& name);

    // The place and size kept in the settings store, within the screen it is
    // on; a window without a stored place opens beside the main window (its
    // outer rectangle). `frame` is what the window manager adds around a
    // window.
    void restoreGeometry(SettingsStore& settings, const QRect& mainOuter, const QMargins& frame);
    void saveGeometry(SettingsStore& settings) const;

    // What the window shows: the page, or why there is none.
    bool showsPage() const;
    QString shownPage() const { return m_shownPage; }
    QString reason() const;
    QString countsText() const;
    // What the status line says of the last link refused since the last
    // update; empty when none was.
    QString linkStatus() const;
    QWebEngineView* webPreview() const { return m_webPreview; }
    QTimer* tmrUpdate() const { return m_tmrUpdate; }

Q_SIGNALS:
    // The window was shown or hidden.
    void visibilityChanged(bool visible);
    // The window shows the current article (a page or a reason) and counts.
    void updated();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void readArticle();
    void mergeArticle(const PartDocuments& documents);
    // Merges the article into the template and sends the page to be shown,
    // or shows why it cannot; true when a page went.
    bool sendMergedPage(const ArticleView& article);
    void showReason(const QString& headline, const QString& details);
    void showPage(const QString& html, const QUrl& base);
    void finishRead();
    void loadAfresh(const QString& html, const QUrl& base);
    void onLoadFinished();
    void applyPendingPage();
    void traceUpdate(const QVariant& shown) const;
    void setCounts(const QString& text);
    void followLink(const QUrl& link);
    // Follows the template file as other programs change it: the file, and
    // its folder for editors that save by replacing the file.
    void watchTemplate(const QString& path);

    basVariables& m_vars;
    const ArticleView& m_fields;
    Shell& m_shell;
    DocumentReader m_readDocument;

    QStackedWidget* m_stack;
    QWebEngineView* m_webPreview;
    QWebEngineProfile* m_previewProfile;
    PreviewPage* m_previewPage;
    QLabel* m_lblReason;
    QLabel* m_lblCounts;
    QLabel* m_lblLinkStatus;
    QTimer* m_tmrUpdate;
    QFileSystemWatcher* m_templateWatcher;

    // Each read of the article; answers of an older read are dropped.
    quint64 m_generation = 0;
    QString m_headline;
    QString m_shownPage;
    QString m_pendingPage;
    QUrl m_loadedBase;
    bool m_shellLoaded = false;
    bool m_applying = false;
    bool m_freshLoad = false;
    QVariantList m_restoreScroll;
    bool m_reading = false;
    bool m_readAgain = false;
    std::optional<double> m_changedAt;
    // The moments of the update under way, for the timing trace.
    struct Timing {
        double changed = 0;
        double read = 0;
        double serialised = 0;
        double merged = 0;
        double sent = 0;
    } m_timing;
    QString m_script;
};
