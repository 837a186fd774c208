// GBK characters as the C library's iconv knows them.
#include <iconv.h>

#include "gbk_to_utf8.h"

namespace {

// Relies on the caller for well-formed UTF-8 of exactly size bytes: E2 94 80 gives 0x2000 | 0x500
// | 0 = 0x2500.
char32_t decodeUtf8(const unsigned char* s, std::size_t size)
{
    if (size == 1)
        return s[0];
    if (size == 2)
        return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    if (size == 3)
        return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    return ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
}

} // namespace

char32_t lookUpGbkCharacter(unsigned char lead, unsigned char trail)
{
    // Opened on the first call and kept; a failed open is kept too, so later calls also return
    // notGbk.
    static const iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return notGbk;
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char utf8[8];
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(utf8);
    std::size_t inLeft = sizeof in, outLeft = sizeof utf8;
    // Back to the initial state, as the converter is shared by successive calls.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft == sizeof utf8)
        return notGbk;
    // iconv lowers outLeft by what it wrote: 8 - 5 = 3 for a three-byte character.
    return decodeUtf8(utf8, sizeof utf8 - outLeft);
}
