#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

// Runs `open`, which shows a real modal dialog and waits for it, and hands
// that dialog to `act` once it is up: `act` plays the user. A dialog that
// `act` leaves open is rejected and the test fails. Returns what `open` gives.
template <typename Dialog, typename Open, typename Act> auto whileModal(Open open, Act act)
{
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (acted || !dialog || !dialog->isVisible())
            return;
        acted = true;
        const QPointer<Dialog> guard(dialog);
        act(*dialog);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            guard->reject();
        }
    });
    poll.start(10);
    auto result = open();
    EXPECT_TRUE(acted) << "no dialog showed";
    return result;
}
