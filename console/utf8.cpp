// UTF-8 encoding and decoding.
#include "utf8.h"

// The ranges follow how many bits one, two, three and four bytes can carry: 7, 11, 16 and 21.
// U+2500 takes the three-byte branch and becomes E2 94 80.
char* encodeUtf8(char32_t c, char* at)
{
    if (c < 0x80) {
        *at++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *at++ = static_cast<char>(0xC0 | (c >> 6));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *at++ = static_cast<char>(0xE0 | (c >> 12));
        *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *at++ = static_cast<char>(0xF0 | (c >> 18));
        *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return at;
}

void appendUtf8(char32_t c, std::string& out)
{
    // Four bytes is the longest form encodeUtf8 writes; it adds no terminating zero, so the length
    // comes from the pointer it returns.
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(encodeUtf8(c, bytes) - bytes));
}

std::size_t decodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& codePoint)
{
    if (size == 0)
        return 0;
    const unsigned char lead = bytes[0];
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07u;
    } else {
        // A continuation byte (0x80 to 0xBF) or anything from 0xF8 up cannot begin a character.
        return 0;
    }
    // Checked before the loop, which then never reads past `size`.
    if (length > size)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six low bits: E2 94 80 goes from 0x2 to 0x94 to 0x2500.
        c = (c << 6) | (bytes[k] & 0x3Fu);
    }
    // Indexed by length, so the first two entries go unused. C0 80 decodes to 0, below the 0x80
    // that two bytes must reach, and is refused as overlong.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    codePoint = c;
    return length;
}
