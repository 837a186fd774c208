// The game's own conversion of the GBK characters it stores, for when the system's cannot be had.
#pragma once

#include <cstddef>

// One character the game stores: its GBK code (lead byte, then trail byte)
// and its Unicode code point, as the GBK standard maps them.
struct StoredGbkCharacter {
    unsigned short gbk;
    char32_t codePoint;
};

// Every double-byte character of the game's texts, its frame and its tiles,
// in order of their GBK codes. A program short of descriptors cannot open
// iconv's converter, and a system may lack a character; the game's own text
// stays readable through this table all the same.
extern const StoredGbkCharacter storedGbkCharacters[];
extern const std::size_t storedGbkCharacterCount;

// The code point of one of those characters; notGbk (terminal_text.h) for
// any other two bytes.
char32_t storedGbkCharacter(unsigned char lead, unsigned char trail);
