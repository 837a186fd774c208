// Board::draw: the framed 4 x 4 grid with the step counter beside its middle line.
#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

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

// One line of the picture, composed before it is written, then written with
// the end of line that flushes it. The line goes straight to the stream's
// buffer: the stream's own write and flush would each check its state, its
// tie and its flags, which costs more than composing the line. A buffer that
// takes less than the line, or fails its flush, marks the stream bad, as the
// stream would, and a stream that is not good is written no more.
class Line {
public:
    explicit Line(std::ostream& out) : out_(out) { append(screen::gridIndent); }

    // The frame's pieces, whose sizes are known here: copied without a call.
    template <std::size_t size>
    void append(const char (&text)[size])
    {
        append(text, size - 1);
    }
    // A label. Both arms copy it; in the first its size is known, two bytes,
    // as every label is, and the copy is two bytes moved rather than a call
    // to memcpy: 259 instructions a pass fewer (`pass_bench --instructions`,
    // locale C: 4,684 with the second arm alone, 4,425 with both).
    void append(std::string_view label)
    {
        if (label.size() == 2)
            append(label.data(), 2);
        else
            append(label.data(), label.size());
    }
    void appendNumber(std::int32_t number)
    {
        size_ = static_cast<std::size_t>(std::to_chars(bytes_ + size_, bytes_ + sizeof bytes_, number).ptr - bytes_);
    }

    // Writes the line and an end of line, and begins the next one.
    void end()
    {
        append("\n");
        std::streambuf* const buffer = out_.rdbuf();
        if (out_.good() && buffer != nullptr &&
            (buffer->sputn(bytes_, static_cast<std::streamsize>(size_)) != static_cast<std::streamsize>(size_) ||
             buffer->pubsync() == -1))
            out_.setstate(std::ios_base::badbit);
        size_ = 0;
        append(screen::gridIndent);
    }

private:
    // A piece longer than the room left is left out: none is, as the longest
    // line takes 76 bytes.
    void append(const char* text, std::size_t size)
    {
        if (size > sizeof bytes_ - size_)
            return;
        std::memcpy(bytes_ + size_, text, size);
        size_ += size;
    }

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
            line.append(cells[row][column]->labelBytes());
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
