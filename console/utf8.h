// UTF-8, one character at a time: the one encoder and decoder of the game and its tests.
#pragma once

#include <cstddef>
#include <string>

// Writes the UTF-8 encoding of a code point (one to four bytes) at `at`;
// where it ends.
char* encodeUtf8(char32_t codePoint, char* at);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(char32_t codePoint, std::string& out);

// Decodes the character at the start of `bytes`: its length in bytes, or 0
// when they hold no well-formed character there (a stray or missing
// continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t decodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& codePoint);
