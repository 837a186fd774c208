// The keyboard on a POSIX terminal: bytes in, the game's key codes out.
#pragma once

#include <cstddef>

namespace posixKeyboard {

// One key code, waiting without echo; -1 when the keyboard is gone.
int readKey();

// Draws the picture again while the game waits for a key: the window changed
// size, or the run came back from a stop.
using RedrawHandler = void (*)();
void onRedraw(RedrawHandler handler);

// Gets the column of the terminal's answer to a cursor question.
using ColumnHandler = void (*)(int column);

// Writes `probe` (a character to measure, then ESC [ 6 n) and waits briefly
// for the answer; key presses that arrive meanwhile are kept for readKey, in
// order. The answer goes to `onAnswer`: now, or, when it is slow to come,
// from a later key read, for a while; never as a key.
void askCursorColumn(const char* probe, std::size_t size, ColumnHandler onAnswer);

// A game ends: the keys typed ahead of its win question (waiting on the
// keyboard, or already read) go back to the terminal as typed input, once it
// is in its own mode again, so the line read gets them as if typed after the
// question. Where the terminal refuses them, or standard input is not the
// terminal, they are kept for the next key read instead.
void handBackTypedAhead(bool inputIsKeyboard);

} // namespace posixKeyboard
