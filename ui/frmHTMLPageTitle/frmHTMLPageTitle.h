#pragma once

#include <QDialog>

class ArticleView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct basVariables;

// The page title rule: built from the article title with a prefix and a
// suffix, or a fixed page name. The option buttons change the project's mode
// at once; OK stores the text boxes and marks the project modified.
class frmHTMLPageTitle : public QDialog {
    Q_OBJECT

public:
    frmHTMLPageTitle(basVariables& vars, const ArticleView& fields, QWidget* parent = nullptr);

public Q_SLOTS:
    void optUseTitle_Click();
    void optUseSpecificName_Click();
    void btnOK_Click();
    void btnCancel_Click();
    // Shows the project's current mode in the option buttons and text boxes.
    void SetTitleModeControls();

private:
    basVariables& m_vars;
    const ArticleView& m_fields;
    QRadioButton* optUseTitle;
    QLineEdit* txtPrefix;
    QLabel* lblSecTitle;
    QLineEdit* txtSuffix;
    QRadioButton* optUseSpecificName;
    QLineEdit* txtSpecificName;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
