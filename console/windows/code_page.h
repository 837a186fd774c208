// A character's bytes in a Windows code page, for the keys typed at the console.
#pragma once

#include <cstddef>

// GBK, as Windows numbers its code pages: the game's text as stored.
inline constexpr unsigned gbkCodePage = 936;

// Writes `character` in code page `codePage` at `out` (one to four bytes) and
// returns how many; 0 when the code page has no such character (no look-alike
// stands in for it).
std::size_t encodeInCodePage(unsigned codePage, char32_t character, unsigned char* out);

// The same in the console's input code page: a key's bytes as the console
// would give them to a program that reads bytes.
std::size_t encodeInConsoleCodePage(char32_t character, unsigned char* out);
