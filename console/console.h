// The console as the game needs it: carried out once (core.cpp) over each platform's backend (backend.h).
#pragma once

#include "console/output/window_fit.h"

namespace console {

// Readies the console for a run: standard output through the game's own
// buffer (and converter, where the terminal needs one), the keyboard, and the
// handlers that give the terminal back if the run is killed. Where standard
// input is the keyboard's terminal (POSIX), the game reads its lines itself,
// in the line reads' mode, from here to close, and leaves the keys that edit
// a line (arrows and the like) out of them; a Windows console reads them in
// its own line mode. Where the console can tell, a window too small for a
// pass shows `tooSmall` instead.
void open(const SmallWindowNotice& tooSmall);

// Gives the terminal back exactly as it was found and writes what is
// pending. Safe to call more than once.
void close();

// A game starts: called right after the line read that starts it. From here
// to the win question the terminal is in the game's mode: nothing typed is
// echoed or edited, and keys typed ahead wait for the key reads. An end of
// input typed at the prompt (Ctrl+D on a terminal) is forgotten here, so
// that the game's win question waits for its line; from a pipe or a file
// the end stays final.
void startGame();

// Where standard output is a screen, blanks it and puts the cursor top left:
// the blank screen comes with the pass that fills it, when the game next
// waits. Off a screen it only writes out what is pending.
void clearScreen();

// Puts everything written since the last wait on the screen, the pass from
// the last clear kept and, where the console can, fitted to the window (the
// small-window notice in its place where it does not fit), as readKey does
// before it waits: for the last pass of a game, which no key follows but
// `question`, written by the caller next, on the line under the pass, and
// answered by a typed line. The window must hold the pass with the question,
// the answer's first byte and the answer's line end, or the pass's top
// scrolls away: where it does not, the notice says the size for them all.
void showPass(const char* question);

// Shows the pass as showPass does, with no question under it, then waits for
// one key press on the keyboard (never standard input) without echo: a byte,
// or for a special key a prefix 0 or 224 now and its own code on the next
// call. -1 when there is no keyboard or it can no longer be read. Where the
// console can, it keeps the pass (what was written from the last clear) and
// puts it back by itself while it waits, when the window changes or the run
// comes back from a stop.
int readKey();

// Where standard output is a screen and the game's last byte there left a
// line open (a prompt, the input indent), ends that line, so that what the
// run says next, on standard error, stands on a line of its own.
void endOpenLine();

// Called before every read of standard input: what is written is on the
// screen. Where standard input is the keyboard's terminal (POSIX), the line
// reads' mode is on, and the game echoes and edits the line as the
// terminal's own mode would; from a pipe or a file, the terminal's own mode
// is back for the prompt. A Windows console echoes and edits the line in its
// own mode. Ending a game, keys typed ahead of the win question are handed
// to that line as if typed after it.
void prepareLineRead();

} // namespace console
