// Leaves the keys that edit a line (arrows and the like) out of what the game reads from it.
#pragma once

#include <cstddef>

// A terminal in its own line mode keeps the bytes of keys such as the arrows
// in the typed line (and shows them as ^[[D). The game reads only what the
// player wrote: every escape sequence is left out of the line, and so is a
// lone Esc. The sequences are ESC [ with parameter and intermediate bytes and
// a final byte, ESC [ [ and one byte (the Linux console's F1 to F5), ESC O and
// one byte, and ESC with one other byte (Alt with a key). Only printable ASCII
// can continue a sequence: any other byte (the line end, another ESC, a
// control, a byte of a non-ASCII character) ends what came before it, which
// is left out, and then counts as if no sequence had been under way. So Esc
// and Enter still end the line, and Alt with a Chinese character keeps the
// character whole.
//
// The bytes may come in any pieces: a sequence cut between two reads is left
// out all the same.
class LineFilter {
public:
    // Filters `size` bytes in place: what the game reads is moved to the
    // front, in order, and its count returned.
    std::size_t filter(char* bytes, std::size_t size);

private:
    enum class State { ground, escape, csiStart, csi, oneMore };

    bool keeps(unsigned char byte);

    State state_ = State::ground;
};
