#pragma once

#include <functional>

// The project's modified flag (blnModified). It reads as a bool; set() is the
// one way to change it, and tells the listener every time.
class ModifiedFlag {
public:
    // Called by set(): `changed` when the value is not what it was.
    using Listener = std::function<void(bool modified, bool changed)>;

    ModifiedFlag() = default;
    // A copy takes the value, never the listener: a copy of the program's
    // state (a probe, a recovery copy) must not speak for the window.
    ModifiedFlag(const ModifiedFlag& other) : m_value(other.m_value) {}
    ModifiedFlag& operator=(const ModifiedFlag& other)
    {
        m_value = other.m_value;
        return *this;
    }

    operator bool() const { return m_value; }

    void set(bool modified)
    {
        const bool changed = m_value != modified;
        m_value = modified;
        if (m_listener)
            m_listener(modified, changed);
    }

    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    bool m_value = false;
    Listener m_listener;
};
