// Leaves the keys that edit a line (arrows and the like) out of what the game reads from it.
#pragma once

#include <cstddef>

#include "escape_grammar.h"

// A terminal in its own line mode keeps the bytes of keys such as the arrows
// in the typed line (and shows them as ^[[D). The game reads only what the
// player wrote: every escape sequence is left out of the line, and so is a
// lone Esc, however the escape grammar ends them. A byte that cuts a sequence
// short (the line end, another ESC, a control, a byte of a non-ASCII
// character) counts as if no sequence had been under way: so Esc and Enter
// still end the line, and Alt with a Chinese character keeps the character
// whole.
//
// The bytes may come in any pieces: a sequence cut between two reads is left
// out all the same.
class LineFilter {
public:
    // Filters `size` bytes in place: what the game reads is moved to the
    // front, in order, and its count returned.
    std::size_t filter(char* bytes, std::size_t size);

private:
    EscapeGrammar grammar_;
};
