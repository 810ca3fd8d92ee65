/*
 * Implements an editable author combo box in which rebuilding the list never changes the typed
 * text. It turns `activated` into `entryChosen` only when the choice came from the open popup,
 * from the arrow or page keys, or from the wheel. m_popupOpen follows the popup through
 * showPopup() and hidePopup(), and m_choosing is raised only while a key or wheel event is
 * handled.
 */
#include "AuthorComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

AuthorComboBox::AuthorComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_popupOpen || m_choosing)
            Q_EMIT entryChosen(index);
    });
}

void AuthorComboBox::clearList()
{
    // clear() would also empty the edit text, so the text is saved and put back.
    const QString text = currentText();
    clear();
    setEditText(text);
}

void AuthorComboBox::addEntry(const QString& name)
{
    const QString text = currentText();
    addItem(name);
    // Adding to an empty list makes row 0 current, which would overwrite the typed text. The
    // current index is reset, and the text is restored.
    if (currentIndex() != -1)
        setCurrentIndex(-1);
    setEditText(text);
}

void AuthorComboBox::showPopup()
{
    m_popupOpen = true;
    QComboBox::showPopup();
}

void AuthorComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // A choice in the list closes the list first and reports the entry right
    // after, in the same call; only later events find the list closed.
    QMetaObject::invokeMethod(
        this, [this] { m_popupOpen = view()->isVisible(); }, Qt::QueuedConnection);
}

void AuthorComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The rollback restores the previous value when this scope ends, so any activation emitted
        // during the key handling counts as a choice.
        const QScopedValueRollback<bool> choosing(m_choosing, true);
        QComboBox::keyPressEvent(event);
        return;
    }
    default:
        QComboBox::keyPressEvent(event);
    }
}

void AuthorComboBox::wheelEvent(QWheelEvent* event)
{
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    QComboBox::wheelEvent(event);
}
