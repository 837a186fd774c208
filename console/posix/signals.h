// Signals: those that end or stop the run (the terminal's own mode back first), and those that redraw.
#pragma once

namespace posixTerminal {

// The handlers that give the terminal back when a signal ends or stops the run.
void installSignalHandlers();
// A read from the background stopped the game by the kernel's own stop,
// with no handler of the game's; called once a read has gone through, it
// puts the handlers back. Costs nothing when there is nothing to put back.
void takeStopsBack();

// The picture is due again: the window changed size, or the run came back
// from a stop. The two signals are only noted, and wake the waits for the
// keyboard through a pipe: the key wait draws the picture again, a line read
// only takes the game's mode back, and a pass being drawn goes on as if
// nothing had happened.
void catchRedrawSignals();
// The pipe's read end, for the key wait to watch beside the keyboard; -1
// while the signals are not caught (or the pipe could not be made).
int redrawWake();
// Whether either was noted since the last call.
bool takeRedraw();
// Puts the mode the game has recorded back on the terminal, where the game
// is in the foreground: after a stop no handler of the game's saw (SIGSTOP),
// the shell's may be on it.
void takeModeBack();
// Forgets what was noted, and the wakes in the pipe: a new game draws afresh anyway.
void dropRedraws();

} // namespace posixTerminal
