// GBK characters as the C library's iconv knows them.
#include <iconv.h>

#include "console/output/terminal_text.h"
#include "console/posix/iconv_input.h"
#include "console/utf8.h"

char32_t lookUpGbkCharacter(unsigned char lead, unsigned char trail)
{
    static const iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return notGbk;
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char utf8[8];
    const char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(utf8);
    std::size_t inLeft = sizeof in, outLeft = sizeof utf8;
    // Back to the initial state; with a null input iconv converts nothing, so
    // its result says nothing either.
    (void)iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (convertInput(iconv, converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0)
        return notGbk;
    char32_t c = 0;
    const std::size_t produced = sizeof utf8 - outLeft;
    if (produced == 0 || decodeUtf8(utf8, produced, c) != produced)
        return notGbk;
    return c;
}
