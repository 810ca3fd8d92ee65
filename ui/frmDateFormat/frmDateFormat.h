#pragma once

#include <QDialog>
#include <QString>

#include <array>

class MessageBoxes;
class QComboBox;
class QLineEdit;
class QPushButton;
struct basVariables;

// One entry of the date format dialog's list: what the list shows and the
// format it puts into the format box.
struct DateFormatChoice {
    QString caption;
    QString format;
};

// The project's date format: pick a ready format or type one, try it on a
// typed date, store it with OK. OK does not mark the project modified.
class frmDateFormat : public QDialog {
    Q_OBJECT

public:
    static constexpr int kChoiceCount = 12;

    frmDateFormat(basVariables& vars, MessageBoxes& messages, QWidget* parent = nullptr);

    // Row 0 holds the project's format as it was when the dialog opened.
    const std::array<DateFormatChoice, kChoiceCount>& choices() const { return strDateFormats; }

public Q_SLOTS:
    void cmbDateFormat_Click(int row);
    // Selects from the start of the selection, or the caret, to the end of
    // the test box and leaves the caret at that start, so that typing
    // replaces the sample text.
    void txtTest_GotFocus();
    void btnTest_Click();
    void btnOK_Click();
    void btnCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    basVariables& m_vars;
    MessageBoxes& m_messages;
    std::array<DateFormatChoice, kChoiceCount> strDateFormats;
    QLineEdit* txtDateFormat;
    QComboBox* cmbDateFormat;
    QLineEdit* txtTest;
    QPushButton* btnTest;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
