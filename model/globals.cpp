// The program's global objects, created in a fixed order.
// They are defined here together so that they are created in this order: the
// standard streams (through <iostream>), the label table, the key table, and
// then the board, which copies its labels out of the label table. Within one
// file that order is guaranteed; across files it would be luck.
#include <iostream>

#include "board.h"
#include "tile.h"

// Five labels a row, as the tiles are numbered: kept by hand.
// clang-format off
extern const std::array<Text, tileCount> tileLabels = {
    "\xA1\xA1", // the gap: the ideographic space
    "\xA2\xB1", "\xA2\xB2", "\xA2\xB3", "\xA2\xB4", "\xA2\xB5", // 1 to 5
    "\xA2\xB6", "\xA2\xB7", "\xA2\xB8", "\xA2\xB9", "\xA2\xBA", // 6 to 10
    "\xA2\xBB", "\xA2\xBC", "\xA2\xBD", "\xA2\xBE", "\xA2\xBF", // 11 to 15
};
// clang-format on

extern const std::array<Text, moveKeyCount> moveKeys = {"i", "k", "j", "l"};

Board gameBoard;
