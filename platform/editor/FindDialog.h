#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The non-modal find dialog of the rich-text editor.
class FindDialog : public QDialog {
    Q_OBJECT

public:
    // Looks for the text from the selection on; true when a match is now
    // selected.
    using Finder = std::function<bool(const QString& text, bool matchCase, bool backwards)>;

    FindDialog(Finder finder, QWidget* parent);

    void setSearchText(const QString& text);
    QString searchText() const;
    void setMatchCase(bool matchCase);
    bool matchCase() const;
    // Empty, or the notice that the last search found nothing.
    QString statusText() const;

public Q_SLOTS:
    void findNext();
    void findPrevious();

private:
    void find(bool backwards);
    void updateButtons();

    Finder m_finder;
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QPushButton* m_next;
    QPushButton* m_previous;
    QLabel* m_status;
};
