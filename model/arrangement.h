// A board arrangement as plain data, and the test that tells whether slides can solve it.
#pragma once

#include <array>

// The tile number in each cell, in reading order (cell 1 first); 0 is the gap.
using Arrangement = std::array<int, 16>;

inline constexpr Arrangement solvedArrangement{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

// Slides can reach the solved arrangement exactly when the parity of the
// permutation of the sixteen cells plus the taxicab distance of the gap from
// the bottom-right cell is even: every slide is one transposition and moves
// the gap by one cell, so it flips both.
bool isSolvable(const Arrangement& cells);
