#pragma once

#include <QObject>

// The object the editing runtime reaches through the web channel.
class EditorBridge : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Called by the runtime for every change the user makes to the document.
    Q_INVOKABLE void userChanged() { Q_EMIT changedByUser(); }
    // Called for every change a command of the C++ side makes.
    Q_INVOKABLE void commandChanged() { Q_EMIT changedByCommand(); }
    // Called when pasted content held pictures that were left out.
    Q_INVOKABLE void picturesDropped(int count) { Q_EMIT pastedPicturesDropped(count); }

Q_SIGNALS:
    void changedByUser();
    void changedByCommand();
    void pastedPicturesDropped(int count);
};
