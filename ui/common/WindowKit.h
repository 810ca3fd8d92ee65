#pragma once

#include "platform/Twips.h"

#include <QString>
#include <Qt>

// Small helpers shared by the windows' constructors.
namespace WindowKit {

// A dialog with a caption and a close box, a fixed border, and no minimise or
// maximise button.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

// Gives the widget its control name.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Gives the widget its control name and its place in twips.
template <typename Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::toPixels(left, top, width, height));
    return named(widget, name);
}

} // namespace WindowKit
