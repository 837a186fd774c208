// The game flow: the title screen, one game, and the replay loop.
#pragma once

// Deals, plays until the board is solved, asks the win question; true when
// the answer is y or Y.
bool playOneGame();

// The whole run, from the title screen to the last read; the exit status.
int runGames();
