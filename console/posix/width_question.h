// The width question: how wide the terminal draws the frame, asked with a cursor report, answered now or late.
#pragma once

#include <cstddef>

namespace posixKeyboard {

// Gets the column of the terminal's answer to a cursor question.
using ColumnHandler = void (*)(int column);

// Writes `probe` (a character to measure, then ESC [ 6 n) and waits briefly
// for the answer; key presses that arrive meanwhile are kept for readKey, in
// order. The answer goes to `onAnswer`: now, or, when it is slow to come,
// from a later key read, for a while; never as a key.
void askCursorColumn(const char* probe, std::size_t size, ColumnHandler onAnswer);

// The late answer's handler while its window is open, handed out once: the
// first report is the answer, and after it, or after the window, none is.
ColumnHandler claimLateAnswer();

// A late answer among the held bytes is taken out of them and handed over,
// not typed into the win question's line. The question closes the window: an
// answer later still would be typed into the line like any key.
void takeLateAnswerFromHeldBytes();

} // namespace posixKeyboard
