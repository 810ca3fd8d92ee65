#pragma once

#include <QString>

// The first panel of the status bar, where long commands say what they do.
class StatusLine {
public:
    virtual ~StatusLine() = default;

    virtual void setStatusText(const QString& text) = 0;
};
