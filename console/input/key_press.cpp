// Handing out a key press's codes one a read.
#include "key_press.h"

void PendingCodes::take(const KeyPress& press)
{
    press_ = press;
    at_ = 0;
    pressesLeft_ = press.count == 0 ? 0 : press.presses;
}

int PendingCodes::next()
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
