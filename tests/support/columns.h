// Where a terminal puts the vertical strokes of a UTF-8 line, given how wide
// it shows the ambiguous characters (box drawing, numerals): 1 or 2 columns.
#pragma once

#include <string>
#include <vector>

inline std::vector<int> strokeColumns(const std::string& utf8Line, int ambiguous)
{
    std::vector<int> columns;
    int column = 1;
    for (std::size_t i = 0; i < utf8Line.size();) {
        const auto lead = static_cast<unsigned char>(utf8Line[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = lead;
        if (length == 3 && i + 2 < utf8Line.size())
            c = ((lead & 0x0Fu) << 12) | ((utf8Line[i + 1] & 0x3Fu) << 6) | (utf8Line[i + 2] & 0x3Fu);
        const bool isStroke = c >= 0x2500 && c <= 0x257F && c != 0x2500;
        if (isStroke)
            columns.push_back(column);
        column += c < 0x80 ? 1 : (c == 0x3000 || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFF60)) ? 2
                                                                                                             : ambiguous;
        i += length;
    }
    return columns;
}
