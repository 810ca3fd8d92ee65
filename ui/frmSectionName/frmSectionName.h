#pragma once

#include "core/basVariables.h"

#include <QDialog>

#include <array>

class ArticleFields;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The names of the eleven article sections and the option "日付代入". OK
// stores them, renames the authors-list menu item and marks the project
// modified; Cancel and the close box change nothing. Refreshing the main
// window after the dialog has closed is the caller's job.
class frmSectionName : public QDialog {
    Q_OBJECT

public:
    frmSectionName(basVariables& vars, ArticleFields& fields, QWidget* parent = nullptr);

public Q_SLOTS:
    void btnOK_Click();
    void btnCancel_Click();
    void btnDefault_Click();

private:
    QLineEdit* box(SectionIndex section) const;

    basVariables& m_vars;
    ArticleFields& m_fields;
    QLabel* lblHeading;
    // txtDate to txtImage3, in section order.
    std::array<QLineEdit*, kAllSections.size()> m_boxes{};
    QCheckBox* chkDefaultByDate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnDefault;
};
