// Console code pages as the console's character encoder would give them, for the key event tests and fuzz target.
#pragma once

#include <cstddef>

#include "console/utf8.h"

// UTF-8 (code page 65001): every character.
inline std::size_t inUtf8(char32_t c, unsigned char* out)
{
    char bytes[4];
    const auto count = static_cast<std::size_t>(encodeUtf8(c, bytes) - bytes);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return count;
}

// One byte per ASCII character only, as a Western code page has no Chinese.
inline std::size_t inAscii(char32_t c, unsigned char* out)
{
    if (c >= 0x80)
        return 0;
    out[0] = static_cast<unsigned char>(c);
    return 1;
}
