#pragma once

#include <QWidget>

#include <memory>

class ArticleView;
class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;
struct AppServices;
struct ProjectDocument;
struct basVariables;

// The template check window: what the page merge will do with the current
// project's template, with a one-line verdict at the top. Non-modal; every
// line number in the report opens the template at that line in the
// desktop's text editor.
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

    basVariables& m_vars;
    const ArticleView& m_fields;
    AppServices& m_services;
    QString m_checkedPath;
    std::unique_ptr<ProjectDocument> m_formerNames;
    QLabel* m_lblVerdict;
    QTextBrowser* m_txtReport;
    QPushButton* m_btnRecheck;
    QPushButton* m_btnClose;
};
