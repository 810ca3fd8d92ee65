#pragma once

#include <QWidget>

#include <memory>

class ArticleView;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;
class QUrl;
struct AppServices;
struct ProjectDocument;
struct basVariables;

// The template check window: what the page merge will do with the current
// project's template, with a one-line verdict at the top. Non-modal; every
// line number in the report opens the template at that line in the
// desktop's text editor. While it is open it follows the template on disk:
// a change of the file, also one an editor saves by writing a new file and
// renaming it over the old, checks it again.
class frmTemplateCheck : public QWidget {
    Q_OBJECT

public:
    frmTemplateCheck(basVariables& vars, const ArticleView& fields, AppServices& services,
                     QWidget* parent = nullptr);
    ~frmTemplateCheck() override;

    // Checks the project's template with the project's section names now.
    void Recheck();
    // Section names the project had before a rename: their placeholders are
    // reported where the template still holds them.
    void setFormerNames(const ProjectDocument& names);

    QLabel* lblVerdict() const { return m_lblVerdict; }
    QTextBrowser* txtReport() const { return m_txtReport; }

private:
    void openLink(const QUrl& link);
    // Watches the checked template and its folder (where a save by rename
    // shows); nothing when no template is checked.
    void watchCheckedTemplate();
    void templateChangedOnDisk();

    basVariables& m_vars;
    const ArticleView& m_fields;
    AppServices& m_services;
    QString m_checkedPath;
    std::unique_ptr<ProjectDocument> m_formerNames;
    QLabel* m_lblVerdict;
    QTextBrowser* m_txtReport;
    QPushButton* m_btnRecheck;
    QPushButton* m_btnClose;
    QFileSystemWatcher* m_watcher;
    // The checked file's state on disk when it was checked: its modification
    // time and size, or nothing when it was missing. Other files written
    // into its folder (the page itself) leave it as it is.
    QString m_checkedStamp;
    // Coalesces the several signals one save gives.
    QTimer* m_recheckTimer;
};
