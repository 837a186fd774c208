// Board::draw: the framed 4 x 4 grid with the step counter beside its middle line.
#include <iostream>

#include "model/board.h"
#include "screen_texts.h"

namespace {

// The frame in GBK; each character is two bytes and two columns.
constexpr char topLine[] = "\xA9\xB0"                                 // ┌
                           "\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0" // ─┬ x3
                           "\xA9\xA4\xA9\xB4";                        // ─┐
constexpr char separatorLine[] = "\xA9\xC0"                                 // ├
                                 "\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0" // ─┼ x3
                                 "\xA9\xA4\xA9\xC8";                        // ─┤
constexpr char bottomLine[] = "\xA9\xB8"                                 // └
                              "\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8" // ─┴ x3
                              "\xA9\xA4\xA9\xBC";                        // ─┘
constexpr char stroke[] = "\xA9\xA6"; // │
constexpr char stepLabel[] = "      step:";

} // namespace

void Board::draw() const { draw(std::cout); }

void Board::draw(std::ostream& out) const
{
    out << screen::gridIndent << topLine << std::endl;
    for (int row = 1; row <= 4; ++row) {
        out << screen::gridIndent << stroke;
        for (int column = 1; column <= 4; ++column)
            out << *cells[row][column] << stroke;
        out << std::endl;
        if (row == 4)
            break;
        out << screen::gridIndent << separatorLine;
        if (row == 2)
            out << stepLabel << steps;
        out << std::endl;
    }
    out << screen::gridIndent << bottomLine << std::endl;
}
