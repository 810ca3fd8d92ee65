#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>

class ArticleFields;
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
// main window with the article's character counts. Non-modal. Changes are
// coalesced: every change restarts a short timer, and only when it runs out
// is the article read (the editors without waiting) and merged in memory.
// Nothing is written to disk. Links open through the desktop (the browser for
// a page), except a link to a file that could run, which the status line
// refuses.
class frmPagePreview : public QWidget {
    Q_OBJECT

public:
    // Hands the part's document to the callback, now or later, without
    // making the caller wait for the editor.
    using DocumentReader =
        std::function<void(ArticlePart part, std::function<void(const QString&)> done)>;

    frmPagePreview(basVariables& vars, ArticleFields& fields, Shell& shell, DocumentReader reader,
                   QWidget* parent = nullptr);
    ~frmPagePreview() override;

    // The article, the project or the template may have changed: the preview
    // follows once the changes pause.
    void scheduleUpdate();
    // Reads and merges now instead of after the pause.
    void updateNow();
    // Shows a page made elsewhere, whose relative links start from `folder`,
    // with its name in the caption, until the article next changes.
    void showMadePage(const QString& html, const QString& folder, const QString& name);

    // The place and size kept in the settings store; a window without a
    // stored place opens beside `beside`.
    void restoreGeometry(SettingsStore& settings, const QWidget& beside);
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

    static constexpr int kUpdateDelayMs = 100;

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
    void mergeArticle(const std::array<QString, 3>& documents);
    void showReason(const QString& headline, const QString& details);
    void showPage(const QString& html, const QUrl& base);
    void applyPendingPage();
    void setCounts(const QString& text);
    void followLink(const QUrl& link);
    // Follows the template file as other programs change it: the file, and
    // its folder for editors that save by replacing the file.
    void watchTemplate(const QString& path);

    basVariables& m_vars;
    ArticleFields& m_fields;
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
    QString m_script;
};
