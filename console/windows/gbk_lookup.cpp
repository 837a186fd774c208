// GBK characters as Windows' own code page 936 knows them.
#include <windows.h>

#include "code_page.h"
#include "console/output/terminal_text.h"

char32_t lookUpGbkCharacter(unsigned char lead, unsigned char trail)
{
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t wide[2] = {};
    const int count = MultiByteToWideChar(gbkCodePage, MB_ERR_INVALID_CHARS, in, 2, wide, 2);
    if (count != 1 || wide[0] == 0xFFFD)
        return notGbk;
    return wide[0];
}
