#pragma once

#include <QDialog>

class MessageBoxes;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct basVariables;

// The project's name and description. OK copies both into the project
// document; Cancel and the close box leave them as they were.
class frmProjectProperty : public QDialog {
    Q_OBJECT

public:
    frmProjectProperty(basVariables& vars, MessageBoxes& messages, QWidget* parent = nullptr);

public Q_SLOTS:
    void btnOK_Click();
    void btnCancel_Click();

private:
    basVariables& m_vars;
    MessageBoxes& m_messages;
    QLabel* Label1;
    QLineEdit* txtProjectName;
    QLabel* Label2;
    QPlainTextEdit* txtProjectDescription;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
