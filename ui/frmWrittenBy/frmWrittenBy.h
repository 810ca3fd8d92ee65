#pragma once

#include <QDialog>

class MessageBoxes;
class QLineEdit;
class QListWidget;
class QPushButton;
struct basVariables;

// The project's list of authors. The list box is the working copy; OK
// replaces the project's list with it and marks the project modified, Cancel
// and the close box leave the project's list as it was.
class frmWrittenBy : public QDialog {
    Q_OBJECT

public:
    // The caption is the current caption of the authors-list menu item.
    frmWrittenBy(basVariables& vars, MessageBoxes& messages, const QString& caption,
                 QWidget* parent = nullptr);

public Q_SLOTS:
    void lstWrittenBy_Click();
    void btnAdd_Click();
    // Without a selected entry this does nothing.
    void btnUpdate_Click();
    void btnDelete_Click();
    void btnOK_Click();
    void btnCancel_Click();

private:
    // The row of the selected entry, -1 when none is selected.
    int selectedRow() const;

    basVariables& m_vars;
    MessageBoxes& m_messages;
    QLineEdit* txtWrittenBy;
    QListWidget* lstWrittenBy;
    QPushButton* btnAdd;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
