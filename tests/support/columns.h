// Where a terminal puts the characters of a line, read as UTF-8 or as GBK.
// It depends on how wide the terminal shows the ambiguous characters (box
// drawing, numerals): 1 or 2 columns.
#pragma once

#include <string>
#include <vector>

#include "console/output/terminal_text.h"
#include "console/utf8.h"

struct ScreenCharacter {
    std::size_t offset; // of its first byte in the line
    int column;         // counted from 1
    bool stroke;        // a frame character other than the horizontal line
};

inline std::vector<ScreenCharacter> screenCharacters(const std::string& line, int ambiguous,
                                                     TextEncoding encoding = TextEncoding::utf8)
{
    std::vector<ScreenCharacter> characters;
    int column = 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        int width = 1;
        bool stroke = false;
        if (encoding == TextEncoding::utf8) {
            char32_t c = 0xFFFD;
            const std::size_t decoded = decodeUtf8(bytes + i, line.size() - i, c);
            length = decoded == 0 ? 1 : decoded;
            stroke = c >= 0x2500 && c <= 0x257F && c != 0x2500;
            const bool wide = c == 0x3000 || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFF60);
            width = c < 0x80 ? 1 : wide ? 2 : ambiguous;
        } else if (bytes[i] >= 0x81 && bytes[i] <= 0xFE && i + 1 < line.size() && bytes[i + 1] >= 0x40 &&
                   bytes[i + 1] <= 0xFE && bytes[i + 1] != 0x7F) {
            // GBK's box drawing (A9 A4 to A9 EF) and numerals with a full stop
            // (A2 B1 to A2 C4) are the ambiguous ones; every other pair is wide.
            const unsigned char lead = bytes[i], trail = bytes[i + 1];
            const bool box = lead == 0xA9 && trail >= 0xA4 && trail <= 0xEF;
            const bool numeral = lead == 0xA2 && trail >= 0xB1 && trail <= 0xC4;
            length = 2;
            stroke = box && trail != 0xA4;
            width = box || numeral ? ambiguous : 2;
        }
        characters.push_back({i, column, stroke});
        column += width;
        i += length;
    }
    return characters;
}

inline std::vector<int> strokeColumns(const std::string& line, int ambiguous,
                                      TextEncoding encoding = TextEncoding::utf8)
{
    std::vector<int> columns;
    for (const ScreenCharacter& c : screenCharacters(line, ambiguous, encoding))
        if (c.stroke)
            columns.push_back(c.column);
    return columns;
}

// The column where the character at a byte offset starts; 0 when none starts there.
inline int columnAt(const std::string& line, std::size_t offset, int ambiguous,
                    TextEncoding encoding = TextEncoding::utf8)
{
    for (const ScreenCharacter& c : screenCharacters(line, ambiguous, encoding))
        if (c.offset == offset)
            return c.column;
    return 0;
}
