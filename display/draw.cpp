// Board::draw and the pass's tail: composed from the pass's pieces, in the screen's form where the buffer knows it.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string_view>

#include "model/board.h"
#include "pass_pieces.h"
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

// Fills a piece with its parts, one after the other; its columns are the
// bytes before its first line feed. A piece longer than its room is cut.
template <typename Piece>
void fill(Piece& piece, std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (std::string_view part : parts) {
        const std::size_t taken = std::min(part.size(), Piece::room - size);
        std::memcpy(piece.bytes + size, part.data(), taken);
        size += taken;
    }
    piece.size = static_cast<std::uint8_t>(size);
    const std::string_view bytes(piece.bytes, size);
    piece.columns = static_cast<std::uint8_t>(std::min(bytes.find('\n'), size));
}

PassPieces makeStoredPieces()
{
    using P = PassPieces;
    P pieces;
    const std::string_view indent = screen::gridIndent;
    fill(pieces.lines[P::top], {indent, topLine, "\n"});
    fill(pieces.lines[P::separator], {indent, separatorLine, "\n"});
    fill(pieces.lines[P::separatorAndStepLabel], {indent, separatorLine, stepLabel});
    fill(pieces.lines[P::bottom], {indent, bottomLine, "\n"});
    fill(pieces.lines[P::rowStart], {indent});
    fill(pieces.lines[P::lineEnd], {"\n"});
    fill(pieces.lines[P::tail], {"\n", screen::keyHelp, "\n", screen::inputIndent});
    pieces.tailWidest = static_cast<std::uint8_t>(std::strlen(screen::keyHelp));
    pieces.tailOpen = static_cast<std::uint8_t>(std::strlen(screen::inputIndent));
    for (int k = 0; k < P::labelCount; ++k) {
        fill(pieces.cells[k], {stroke, tileLabels[k]});
        pieces.placeLabel(tileLabels[k], k);
    }
    fill(pieces.cells[P::rowEnd], {stroke, "\n"});
    return pieces;
}

// Where the pieces go: straight into the stream buffer's waiting bytes
// where it takes them in the screen's form, else a line at a time into the
// buffer as stored, as any text goes in.
class CanvasSink {
public:
    CanvasSink(PassCanvas& canvas, char* room) : canvas_(canvas), start_(room) {}
    char* start() const { return start_; }
    char* end() const { return nullptr; } // the canvas made room for everything
    char* lineEnded(char* at) { return at; }
    void done(char* at, const ComposedSize& size) { canvas_.piecesWritten(at, size); }

private:
    PassCanvas& canvas_;
    char* start_;
};

// Each line goes in with the flush that ends it, so that a file or a pipe
// gets every line as it ends. A line that the buffer takes less of than it
// is given, or a buffer that fails its flush, marks the stream bad, as the
// stream would, and a stream that is not good is written no more.
class StreamSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    char* start() { return bytes_; }
    // Room for a piece copied whole is always left.
    char* end() { return bytes_ + sizeof bytes_ - PassPieces::Line::room; }
    char* lineEnded(char* at)
    {
        const auto size = static_cast<std::streamsize>(at - bytes_);
        std::streambuf* const buffer = out_.rdbuf();
        if (size > 0 && out_.good() && buffer != nullptr &&
            (buffer->sputn(bytes_, size) != size || buffer->pubsync() == -1))
            out_.setstate(std::ios_base::badbit);
        return bytes_;
    }
    // What is left after the last line end: nothing, or the input indent,
    // which the next flush takes.
    void done(char* at, const ComposedSize&)
    {
        const auto size = static_cast<std::streamsize>(at - bytes_);
        std::streambuf* const buffer = out_.rdbuf();
        if (size > 0 && out_.good() && buffer != nullptr && buffer->sputn(bytes_, size) != size)
            out_.setstate(std::ios_base::badbit);
    }

private:
    std::ostream& out_;
    char bytes_[512];
};

// Composes lines from the pieces, each copied whole in one move of its
// room's size (the next piece goes over what is past its bytes), and counts
// what they take. With the stored pieces a label that the table lacks goes
// in as its own bytes; with pieces in the screen's form it stops the
// composing, and the caller composes from the stored pieces instead.
template <typename Sink>
class Composer {
public:
    Composer(const PassPieces& pieces, Sink& sink, bool stored)
        : pieces_(pieces), sink_(sink), stored_(stored), at_(sink.start())
    {}

    void line(PassPieces::LineName name)
    {
        put(pieces_.lines[name]);
        endLine();
    }
    void rowStart() { put(pieces_.lines[PassPieces::rowStart]); }
    bool cell(std::string_view label)
    {
        const int cell = pieces_.cellOf(label);
        if (cell >= 0) {
            put(pieces_.cells[cell]);
            return true;
        }
        if (!stored_)
            return false;
        put(pieces_.cells[PassPieces::rowEnd], 2); // the stroke alone
        const char* end = sink_.end();
        const std::size_t taken = at_ < end ? std::min(label.size(), static_cast<std::size_t>(end - at_)) : 0;
        std::memcpy(at_, label.data(), taken);
        at_ += taken;
        open_ += static_cast<int>(taken);
        return true;
    }
    void rowEnd()
    {
        put(pieces_.cells[PassPieces::rowEnd]);
        endLine();
    }
    void stepLine(std::int32_t steps)
    {
        put(pieces_.lines[PassPieces::separatorAndStepLabel]);
        char* const digits = at_;
        at_ = std::to_chars(at_, at_ + 11, steps).ptr;
        open_ += static_cast<int>(at_ - digits);
        line(PassPieces::lineEnd);
    }
    void tail()
    {
        put(pieces_.lines[PassPieces::tail]);
        endLine();
        size_.widest = std::max<int>(size_.widest, pieces_.tailWidest);
        ++size_.lineEnds;
        open_ = pieces_.tailOpen;
    }
    void done()
    {
        size_.open = open_;
        sink_.done(at_, size_);
    }

private:
    template <typename Piece>
    void put(const Piece& piece)
    {
        std::memcpy(at_, piece.bytes, Piece::room);
        at_ += piece.size;
        open_ += piece.columns;
    }
    // The first bytes of a piece, which hold a whole character.
    template <typename Piece>
    void put(const Piece& piece, std::size_t size)
    {
        std::memcpy(at_, piece.bytes, Piece::room);
        at_ += size;
        open_ += static_cast<int>(size);
    }
    void endLine()
    {
        if (size_.lineEnds == 0)
            size_.lead = open_;
        else
            size_.widest = std::max(size_.widest, open_);
        ++size_.lineEnds;
        open_ = 0;
        at_ = sink_.lineEnded(at_);
    }

    const PassPieces& pieces_;
    Sink& sink_;
    bool stored_;
    char* at_;
    int open_ = 0;
    ComposedSize size_;
};

// The most a board takes in any form, with room for one more piece past it.
constexpr std::size_t boardRoom = 9 * PassPieces::Line::room + 17 * PassPieces::Cell::room + 16;

template <typename Compose>
void compose(std::ostream& out, std::size_t room, Compose composeWith)
{
    const PassPieces& stored = storedPassPieces();
    if (PassCanvas* canvas = PassCanvas::of(out.rdbuf())) {
        const PassPieces* shown = canvas->piecesFor(stored);
        char* const at = shown != nullptr ? canvas->roomForPieces(room) : nullptr;
        if (at != nullptr) {
            CanvasSink sink(*canvas, at);
            Composer<CanvasSink> composer(*shown, sink, false);
            if (composeWith(composer)) {
                composer.done();
                return;
            }
        }
    }
    StreamSink sink(out);
    Composer<StreamSink> composer(stored, sink, true);
    (void)composeWith(composer);
    composer.done();
}

} // namespace

bool PassPieces::placeLabel(std::string_view label, int cell)
{
    if (label.size() != 2 || cellOf(label) >= 0)
        return false;
    const unsigned key = keyOf(label);
    unsigned slot = key % labelSlots;
    while (slots[slot].cell >= 0)
        slot = (slot + 1) % labelSlots;
    slots[slot].key = static_cast<std::uint16_t>(key);
    slots[slot].cell = static_cast<std::int8_t>(cell);
    return true;
}

const PassPieces& storedPassPieces()
{
    static const PassPieces pieces = makeStoredPieces();
    return pieces;
}

void Board::draw() const { draw(std::cout); }

void Board::draw(std::ostream& out) const
{
    compose(out, boardRoom, [this](auto& line) {
        line.line(PassPieces::top);
        for (int row = 1; row <= 4; ++row) {
            line.rowStart();
            for (int column = 1; column <= 4; ++column) {
                if (!line.cell(cells[row][column]->labelBytes()))
                    return false;
            }
            line.rowEnd();
            if (row == 4)
                break;
            if (row == 2)
                line.stepLine(steps);
            else
                line.line(PassPieces::separator);
        }
        line.line(PassPieces::bottom);
        return true;
    });
}

void writePassTail(std::ostream& out)
{
    compose(out, 2 * PassPieces::Line::room, [](auto& line) {
        line.tail();
        return true;
    });
}
