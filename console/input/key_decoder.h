// Turns the bytes a terminal sends for key presses into the game's key codes.
#pragma once

#include <cstddef>

#include "escape_grammar.h"

// Key codes: an ordinary key is its byte. A special key is two codes, a prefix
// and its own code: arrows 224 then 72 up, 80 down, 77 right, 75 left; Home 71,
// End 79, Page Up 73, Page Down 81, Insert 82, Delete 83 (prefix 224); F1 to
// F10 are 0 then 59 to 68; F11 and F12 are 224 then 133 and 134. Every other
// escape sequence (keys with Shift, Ctrl or Alt, Alt with a letter) is 0 then 0.
namespace keycode {
inline constexpr int escape = 27;
inline constexpr int prefixExtended = 224;
inline constexpr int prefixFunction = 0;
inline constexpr int unnamed = 0;
inline constexpr int up = 72, down = 80, left = 75, right = 77;
inline constexpr int home = 71, end = 79, pageUp = 73, pageDown = 81, insert = 82, del = 83;
inline constexpr int f1 = 59, f11 = 133, f12 = 134;
} // namespace keycode

// One decoded key: an ordinary key (no prefix) or a special key's pair; or a
// cursor position report (ESC [ row ; column R), whose code is the column: the
// terminal's answer to a question, or, when nothing was asked, a modified F3,
// which sends the same bytes.
struct DecodedKey {
    static constexpr int noPrefix = -1;
    static constexpr int cursorReport = -2;
    int prefix = noPrefix;
    int code = 0;
};

// A small fixed queue of decoded keys; one byte completes at most two.
class KeyQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void push(DecodedKey key);
    DecodedKey pop();

private:
    static constexpr std::size_t capacity = 4;
    DecodedKey keys_[capacity] = {};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

// Fed one byte at a time; the escape grammar says where a sequence ends, and
// this what key it is. A byte that cuts a sequence short ends it as an unnamed
// key and is then read anew.
class KeyDecoder {
public:
    // Appends the keys that this byte completes (none, one or two).
    void feed(unsigned char byte, KeyQueue& out);
    // Nothing more came within the Esc wait: a lone Esc is 27, an unfinished
    // sequence an unnamed special key.
    void timeout(KeyQueue& out);
    // True while a sequence has begun and not ended; the reader then waits
    // only briefly for its next byte.
    bool pending() const { return grammar_.pending(); }

private:
    EscapeGrammar grammar_;
};
