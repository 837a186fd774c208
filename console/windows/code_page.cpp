// Characters in Windows code pages through WideCharToMultiByte, with no best-fit stand-ins.
#include "code_page.h"

#include <windows.h>

namespace {

// Code pages that take no flags at all (WideCharToMultiByte's own list).
bool takesNoFlags(unsigned codePage)
{
    return codePage == CP_UTF7 || codePage == CP_UTF8 || codePage == 54936 || codePage == 42 ||
        (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
}

} // namespace

std::size_t encodeInCodePage(unsigned codePage, char32_t character, unsigned char* out)
{
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    wchar_t units[2];
    int length = 1;
    if (character >= 0x10000) {
        units[0] = static_cast<wchar_t>(0xD800 + ((character - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
        length = 2;
    } else {
        units[0] = static_cast<wchar_t>(character);
    }
    // Without best fit a character the code page lacks becomes its default
    // character, and says so; UTF-8 lacks none, and cannot say.
    const bool canSay = codePage != CP_UTF7 && codePage != CP_UTF8;
    BOOL usedDefault = FALSE;
    char bytes[4];
    const int count = WideCharToMultiByte(codePage, takesNoFlags(codePage) ? 0 : WC_NO_BEST_FIT_CHARS, units, length,
                                          bytes, sizeof bytes, nullptr, canSay ? &usedDefault : nullptr);
    if (count <= 0 || usedDefault)
        return 0;
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return static_cast<std::size_t>(count);
}

std::size_t encodeInConsoleCodePage(char32_t character, unsigned char* out)
{
    const UINT codePage = GetConsoleCP();
    return encodeInCodePage(codePage != 0 ? codePage : GetOEMCP(), character, out);
}
