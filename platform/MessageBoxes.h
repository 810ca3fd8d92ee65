#pragma once

#include <QString>

class QWidget;

enum class MessageIcon { None, Information, Question, Warning, Critical };
enum class MessageButtons { OK, YesNo, YesNoCancel };
enum class MessageAnswer { OK, Yes, No, Cancel };

// The one way the program shows a message box. The real implementation opens
// a QMessageBox; tests install a scripted fake that records every call.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // An empty title shows the program's title "Folvane".
    virtual MessageAnswer show(const QString& text, MessageIcon icon, MessageButtons buttons,
                               const QString& title = QString()) = 0;

    MessageAnswer inform(const QString& text, const QString& title = QString())
    {
        return show(text, MessageIcon::Information, MessageButtons::OK, title);
    }
    MessageAnswer warn(const QString& text, const QString& title = QString())
    {
        return show(text, MessageIcon::Warning, MessageButtons::OK, title);
    }
};

inline const QString kProgramTitle = QStringLiteral("Folvane");

class QtMessageBoxes : public MessageBoxes {
public:
    // Message boxes are centred on the parent, typically the main window.
    void setParent(QWidget* parent) { m_parent = parent; }

    MessageAnswer show(const QString& text, MessageIcon icon, MessageButtons buttons,
                       const QString& title = QString()) override;

private:
    QWidget* m_parent = nullptr;
};
