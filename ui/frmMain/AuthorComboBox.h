#pragma once

#include <QComboBox>

// The editable author box. It tells an entry chosen from its list (from the
// drop-down, with the arrow keys or the wheel) apart from text typed into its
// edit field, which QComboBox reports through the same activated signal when
// the typed text matches an entry. The list can be refilled without touching
// the edit text.
class AuthorComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit AuthorComboBox(QWidget* parent);

    // Empties the list; the edit text stays.
    void clearList();
    // Adds an entry at the end of the list; the edit text stays.
    void addEntry(const QString& name);

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    // The user chose an entry from the list.
    void entryChosen(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_popupOpen = false;
    bool m_choosing = false;
};
