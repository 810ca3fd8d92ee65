/*
 * Turns key presses whose text holds a surrogate pair into input-method commits sent to the same
 * widget, and swallows the original key. The filter sits on the view and each of its children; a
 * ChildAdded event on the view extends it to children made later. Key presses are rewritten only
 * on the children, never on the view itself.
 */
#include "SupplementaryKeyText.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace {

bool holdsSurrogates(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

SupplementaryKeyText::SupplementaryKeyText(QWidget* view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
    for (QObject* child : view->children())
        child->installEventFilter(this);
}

bool SupplementaryKeyText::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == m_view) {
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::KeyPress || watched == m_view)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Control shortcuts pass through as keys, so the engine still treats them as shortcuts.
    if (!holdsSurrogates(key->text()) || (key->modifiers() & Qt::ControlModifier))
        return false;
    QInputMethodEvent commit;
    commit.setCommitString(key->text());
    QCoreApplication::sendEvent(watched, &commit);
    return true;
}
