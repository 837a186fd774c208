// A key press as the game's key codes, handed out one a read: a special key's prefix now, its own code on the next
// read.
#pragma once

#include <cstddef>

// The codes of one press, `presses` times over: one for a byte, two for a
// special key (its prefix, 0 or 224, then its own code) or a character of two
// bytes. No codes: nothing was pressed.
struct KeyPress {
    unsigned char codes[4] = {};
    std::size_t count = 0;
    unsigned presses = 0;
};

// The codes of the last press taken, handed out one a read, on every
// platform; a press repeated gives its codes that many times.
class PendingCodes {
public:
    void take(const KeyPress& press)
    {
        press_ = press;
        at_ = 0;
        pressesLeft_ = press.count == 0 ? 0 : press.presses;
    }
    bool empty() const { return pressesLeft_ == 0; }
    // The next code; -1 when there is none.
    int next()
    {
        if (pressesLeft_ == 0)
            return -1;
        const int code = press_.codes[at_++];
        if (at_ == press_.count) {
            at_ = 0;
            --pressesLeft_;
        }
        return code;
    }
    // Presses not begun yet (the rest of one begun is not a press of its own).
    unsigned wholePressesLeft() const { return at_ == 0 ? pressesLeft_ : pressesLeft_ - 1; }
    void clear() { pressesLeft_ = 0, at_ = 0; }

private:
    KeyPress press_;
    unsigned pressesLeft_ = 0;
    std::size_t at_ = 0;
};
