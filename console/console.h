// The console as the game needs it; each platform implements this in a file of its own.
#pragma once

namespace console {

// Readies the console for a run: standard output through the game's own
// buffer (and converter, where the terminal needs one), the keyboard, and
// the handlers that give the terminal back if the run is killed.
void open();

// Gives the terminal back exactly as it was found and flushes what is
// pending. Safe to call more than once.
void close();

// Blanks the screen and puts the cursor top left; does nothing when
// standard output is not a screen.
void clearScreen();

// Waits for one key press on the keyboard (never standard input) without
// echo: a byte, or for a special key a prefix 0 or 224 now and its own code
// on the next call. -1 when there is no keyboard or it can no longer be read.
int readKey();

// Called before every read of standard input: the terminal's own line mode
// is back, so the player sees and edits what they type.
void prepareLineRead();

} // namespace console
