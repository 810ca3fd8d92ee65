#pragma once

#include <QObject>

// The object the editing runtime reaches through the web channel.
class EditorBridge : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Called by the runtime for every change the user makes to the document.
    Q_INVOKABLE void userChanged() { Q_EMIT changedByUser(); }

Q_SIGNALS:
    void changedByUser();
};
