#pragma once

#include <QWidget>

class ArticleFields;
class QPlainTextEdit;
class QPushButton;
struct basVariables;

// Edits the body of a rich-text part as HTML source, beside the main window.
// The window keeps no note of where its text came from: OK writes into the
// part that is active when it is pressed. Neither OK nor Cancel touches the
// modified flag.
class frmSourceEditor : public QWidget {
    Q_OBJECT

public:
    frmSourceEditor(basVariables& vars, ArticleFields& fields, QWidget* parent = nullptr);

    // Replaces the text with the given body source, discarding any edits, and
    // shows the window or brings it to the front.
    void showSource(const QString& bodyText);

    // Fits the controls to the window's outer size in twips; nothing while the
    // window is minimised. The first value that would be negative ends the
    // adjustment and the later steps are skipped.
    void adjustToOuterSize(int widthTwips, int heightTwips);

public Q_SLOTS:
    void btnOK_Click();
    void btnCancel_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    basVariables& m_vars;
    ArticleFields& m_fields;
    QPlainTextEdit* txtSourceView;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
