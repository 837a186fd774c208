// Where a terminal puts the vertical strokes of a UTF-8 line.
// It depends on how wide the terminal shows the ambiguous characters (box
// drawing, numerals): 1 or 2 columns.
#pragma once

#include <string>
#include <vector>

#include "console/utf8.h"

inline std::vector<int> strokeColumns(const std::string& utf8Line, int ambiguous)
{
    std::vector<int> columns;
    int column = 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8Line.data());
    for (std::size_t i = 0; i < utf8Line.size();) {
        char32_t c = 0xFFFD;
        const std::size_t length = decodeUtf8(bytes + i, utf8Line.size() - i, c);
        const bool isStroke = c >= 0x2500 && c <= 0x257F && c != 0x2500;
        if (isStroke)
            columns.push_back(column);
        column += c < 0x80 ? 1 : (c == 0x3000 || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFF60)) ? 2
                                                                                                             : ambiguous;
        i += length == 0 ? 1 : length;
    }
    return columns;
}
