// Board::draw: the framed 4 x 4 grid with the step counter beside its middle line.
#include <charconv>
#include <cstring>
#include <iostream>

#include "model/board.h"
#include "screen_texts.h"

namespace {

// The frame in GBK; each character is two bytes and two columns.
// Each line's pieces under each other and the characters beside them: kept by hand.
// clang-format off
constexpr char topLine[] = "\xA9\xB0"                                 // ┌
                           "\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0" // ─┬ x3
                           "\xA9\xA4\xA9\xB4";                        // ─┐
constexpr char separatorLine[] = "\xA9\xC0"                                 // ├
                                 "\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0" // ─┼ x3
                                 "\xA9\xA4\xA9\xC8";                        // ─┤
constexpr char bottomLine[] = "\xA9\xB8"                                 // └
                              "\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8" // ─┴ x3
                              "\xA9\xA4\xA9\xBC";                        // ─┘
// clang-format on
constexpr char stroke[] = "\xA9\xA6"; // │
constexpr char stepLabel[] = "      step:";

// One line of the picture, composed before it is written: the stream then
// takes a line in one call instead of a dozen, which is most of a pass's
// own work. Every line still ends with an end of line of its own.
class Line {
public:
    explicit Line(std::ostream& out) : out_(out) { append(screen::gridIndent); }

    void append(const char* text) { append(text, std::strlen(text)); }
    void append(const char* text, std::size_t size)
    {
        const std::size_t fits = size < sizeof bytes_ - size_ ? size : sizeof bytes_ - size_;
        std::memcpy(bytes_ + size_, text, fits);
        size_ += fits;
    }
    void appendNumber(std::int32_t number)
    {
        size_ = static_cast<std::size_t>(std::to_chars(bytes_ + size_, bytes_ + sizeof bytes_, number).ptr - bytes_);
    }

    // Writes the line and an end of line, and begins the next one.
    void end()
    {
        append("\n", 1);
        out_.write(bytes_, static_cast<std::streamsize>(size_)).flush();
        size_ = 0;
        append(screen::gridIndent);
    }

private:
    std::ostream& out_;
    char bytes_[128 + 1];
    std::size_t size_ = 0;
};

} // namespace

void Board::draw() const { draw(std::cout); }

void Board::draw(std::ostream& out) const
{
    Line line(out);
    line.append(topLine);
    line.end();
    for (int row = 1; row <= 4; ++row) {
        line.append(stroke);
        for (int column = 1; column <= 4; ++column) {
            const std::string_view label = cells[row][column]->labelBytes();
            line.append(label.data(), label.size());
            line.append(stroke);
        }
        line.end();
        if (row == 4)
            break;
        line.append(separatorLine);
        if (row == 2) {
            line.append(stepLabel);
            line.appendNumber(steps);
        }
        line.end();
    }
    line.append(bottomLine);
    line.end();
}
