// The Windows console's key events turned into the game's key codes, over plain types so that every build tests it.
#pragma once

#include <cstddef>

#include "key_press.h"

// One key event as the Windows console reports it (its KEY_EVENT_RECORD).
struct KeyEvent {
    bool pressed = true;         // a press; false for a release
    unsigned repeat = 1;         // presses it stands for (held down, or typed faster than read)
    unsigned virtualKey = 0;     // the key, as a virtual-key code
    char16_t character = 0;      // what it types, as one UTF-16 unit; 0 for nothing
    unsigned long modifiers = 0; // the control key state
};

// The console's values for the virtual keys and the control key state that
// the codes depend on.
namespace virtualKey {
inline constexpr unsigned backspace = 0x08, tab = 0x09, enter = 0x0D, escape = 0x1B;
inline constexpr unsigned pageUp = 0x21, pageDown = 0x22, end = 0x23, home = 0x24;
inline constexpr unsigned left = 0x25, up = 0x26, right = 0x27, down = 0x28;
inline constexpr unsigned insert = 0x2D, del = 0x2E;
inline constexpr unsigned f1 = 0x70, f10 = 0x79, f11 = 0x7A, f12 = 0x7B;
} // namespace virtualKey

namespace keyState {
inline constexpr unsigned long rightAlt = 0x01, leftAlt = 0x02, rightCtrl = 0x04, leftCtrl = 0x08, shift = 0x10;
inline constexpr unsigned long numLock = 0x20, scrollLock = 0x40, capsLock = 0x80, enhanced = 0x100;
} // namespace keyState

// Writes a character in the console's input code page at `out` (one to four
// bytes) and returns how many; 0 when the code page lacks it.
using CharacterEncoder = std::size_t (*)(char32_t character, unsigned char* out);

// What one key event gives: a press (key_press.h); no codes, the event is
// skipped. The codes, as on a terminal (console/input/key_decoder.h):
// - a key that types a character: the character's bytes in the code page
//   (`encode`), `?` where it has none; control keys the same way: Enter 13,
//   Esc 27, Backspace 8, Tab 9, Ctrl+C 3;
// - a special key: 224 then Up 72, Down 80, Left 75, Right 77, Home 71,
//   End 79, Page Up 73, Page Down 81, Insert 82, Delete 83, F11 133, F12 134;
//   0 then 59 to 68 for F1 to F10. The keypad's keys with Num Lock off are
//   the same keys to the console, and give the same codes;
// - Shift, Ctrl or Alt with a special key, and Alt with a character, give 0
//   then 0. AltGr (the console's right Alt with left Ctrl), and Ctrl with Alt
//   where they type a printable character, are no Alt: they give that
//   character, as the keyboard's layout makes it;
// - releases, keys that type nothing on their own (Shift, Ctrl, Alt, Caps
//   Lock, Num Lock...) and keys that are none of the above are skipped.
// A character beyond UTF-16's first plane comes as two events, one half each:
// the first half waits in `heldHalf` (0: none) for the second; a half
// without its other half is no character and gives nothing.
KeyPress translateKeyEvent(const KeyEvent& event, char16_t& heldHalf, CharacterEncoder encode);
