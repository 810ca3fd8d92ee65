#pragma once

#include <QString>

#include <optional>

class QWidget;

// The address dialog of the hyperlink command: a small modal dialog that
// shows the proposed address. Nothing when the user cancels.
std::optional<QString> askForLinkAddress(QWidget* parent, const QString& proposed);
