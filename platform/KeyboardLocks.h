#pragma once

// The Caps Lock and Num Lock states as the X keyboard extension reports them;
// known only when the program runs on X11.
struct KeyboardLocks {
    bool known = false;
    bool caps = false;
    bool num = false;
};

KeyboardLocks readKeyboardLocks();
