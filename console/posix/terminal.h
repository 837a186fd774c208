// The keyboard's terminal and its modes: read once when the run opens, switched with one call each.
#pragma once

#include "console/input/line_editor.h"

namespace posixTerminal {

// The terminal is in one of four modes: its own (as found); the game's,
// from the start of a game to its win question (no echo, no line editing,
// but Ctrl+C ends the run); waiting for a key (the same, and Ctrl+C is an
// ordinary key); and the line reads' (no echo, no line editing, no signal
// keys: the game edits and echoes the line itself, as its own mode would,
// flow control kept as it was). Modes change with TCSANOW, which keeps keys
// typed ahead.
enum Mode : int { ownMode = 0, gameMode = 1, keyWaitMode = 2, lineMode = 3 };

// The controlling terminal (/dev/tty), or -1 when there is none.
int keyboard();

// Opens /dev/tty and reads its own mode; false when there is no terminal.
bool openKeyboard();

// For a game whose screen is this terminal: the game's modes leave line
// feeds alone, and the game ends its lines with CR LF itself.
void leaveLineFeedsToTheGame();

// The terminal's own line mode as the game's line editor follows it, for
// text of the given kind.
LineRules ownLineRules(TextEncoding text);

// Switches to a mode, unless the terminal is in it already.
void setMode(Mode mode);
Mode currentMode();

// Puts a mode on the terminal without recording it: safe in a signal handler.
void applyMode(Mode mode);

} // namespace posixTerminal
