#pragma once

#include "MainCommands.h"

#include <array>

class QAction;
class QObject;

// The action registry of the main window: one QAction per command, created
// once, disabled until a handler is installed for it.
class MainActions {
public:
    // The actions are children of owner.
    explicit MainActions(QObject* owner);

    QAction* get(MainCommand command) const { return m_actions.at(std::size_t(command)); }

private:
    std::array<QAction*, kMainCommandCount> m_actions{};
};
