// Every escape sequence the game sends a terminal, and why. (What a terminal sends is read by escape_grammar.h.)
#pragma once

#include <cstddef>

namespace escape {

// Starts each pass: the cursor home (ESC [ H), the screen blanked (ESC [ 2 J),
// and the scrollback too (ESC [ 3 J), so that scrolling back shows no pile of
// old boards, one per key, above the current one.
inline constexpr char clearScreen[] = "\x1b[H\x1b[2J\x1b[3J";

// "Where is the cursor?" (ESC [ 6 n, Device Status Report). The terminal
// answers ESC [ row ; column R. Written right after one frame character from
// the first column, the answer says how wide the terminal draws it.
inline constexpr char askCursorPosition[] = "\x1b[6n";

// Back to the first column (CR) and the line erased from there (ESC [ K):
// takes the measuring character off the screen again.
inline constexpr char wipeLine[] = "\r\x1b[K";

// The length of a sequence above, without its terminating null.
template <std::size_t size>
constexpr std::size_t length(const char (&)[size])
{
    return size - 1;
}

} // namespace escape
