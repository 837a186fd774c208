// The keyboard's terminal and its modes: read once when the run opens, switched with one call each.
#pragma once

namespace posixTerminal {

// The terminal is in one of three modes: its own (as found), waiting for a
// key (no echo, no line editing, no signal keys), or between two key reads
// (the same, but Ctrl+C ends the run again).
enum Mode : int { ownMode = 0, keyWaitMode = 1, betweenKeysMode = 2 };

// The controlling terminal (/dev/tty), or -1 when there is none.
int keyboard();

// Opens /dev/tty and reads its own mode; false when there is no terminal.
bool openKeyboard();

// Switches to a mode, unless the terminal is in it already.
void setMode(Mode mode);
Mode currentMode();

// Puts a mode on the terminal without recording it: safe in a signal handler.
void applyMode(Mode mode);

// The handlers that give the terminal back when a signal ends or stops the run.
void installSignalHandlers();

} // namespace posixTerminal
