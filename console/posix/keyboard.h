// The keyboard on a POSIX terminal: bytes in, the game's key codes out.
#pragma once

#include "console/gbk_to_utf8.h"

namespace posixKeyboard {

// One key code, waiting without echo; -1 when the keyboard is gone.
int readKey();

// How wide the terminal draws an ambiguous character, asked of the terminal.
// Keys that arrive meanwhile are kept for readKey, in order.
AmbiguousWidth measureAmbiguousWidth();

} // namespace posixKeyboard
