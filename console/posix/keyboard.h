// The keyboard on a POSIX terminal: bytes in, the game's key codes out.
#pragma once

#include <chrono>

class HeldBytes;

namespace posixKeyboard {

// One key code, waiting without echo; -1 when the keyboard is gone.
int readKey();

// Draws the picture again while the game waits for a key: the window changed
// size, or the run came back from a stop.
using RedrawHandler = void (*)();
void onRedraw(RedrawHandler handler);

// What the width question and the line reads share with the key reads: the
// bytes read but not decoded yet, and the read of one byte through them.

// Key bytes read but not yet decoded: those that arrived while the terminal
// was being measured, and those typed ahead of a line read. They come before
// anything still waiting on the keyboard.
HeldBytes& heldBytes();

// Reads all that waits on the keyboard now into the held bytes.
void holdWhatWaits();

// Reads one byte, waiting at most timeoutMs (forever when negative).
// 1: a byte; 0: the wait ran out; -1: the keyboard failed or was hung up.
int readKeyboardByte(unsigned char& byte, int timeoutMs);

// Whole milliseconds left until a moment; 0 once it has passed.
int msUntil(std::chrono::steady_clock::time_point deadline);

} // namespace posixKeyboard
