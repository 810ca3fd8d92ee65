#include "MessageBoxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// A message box whose question has no Cancel button is answered only by its
// buttons: Escape and the window's close box do nothing, so no keystroke
// picks an answer the user did not choose.
class StrictMessageBox : public QMessageBox {
public:
    StrictMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                     QWidget* parent, bool answeredOnlyByButtons)
        : QMessageBox(icon, title, text, buttons, parent),
          m_answeredOnlyByButtons(answeredOnlyByButtons)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_answeredOnlyByButtons && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (m_answeredOnlyByButtons) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_answeredOnlyByButtons;
};

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::OK:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageAnswer QtMessageBoxes::show(const QString& text, MessageIcon icon, MessageButtons buttons,
                                   const QString& title)
{
    StrictMessageBox box(toQtIcon(icon), title.isEmpty() ? kProgramTitle : title, text,
                         toQtButtons(buttons), m_parent, buttons == MessageButtons::YesNo);
    // The text can be selected and copied (a server's fingerprint, a path);
    // the keyboard stays with the buttons.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        break;
    }
    // Escape and the close box answer Cancel where there is one. A Yes/No box
    // ends without an answer only when the program is torn down under it.
    if (buttons == MessageButtons::YesNo)
        return MessageAnswer::No;
    if (buttons == MessageButtons::YesNoCancel)
        return MessageAnswer::Cancel;
    return MessageAnswer::OK;
}
