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
    fill(pieces.top, {indent, topLine, "\n"});
    fill(pieces.separator, {indent, separatorLine, "\n"});
    fill(pieces.separatorAndStepLabel, {indent, separatorLine, stepLabel});
    fill(pieces.bottom, {indent, bottomLine, "\n"});
    fill(pieces.rowStart, {indent});
    fill(pieces.lineEnd, {"\n"});
    fill(pieces.tail, {"\n", screen::keyHelp, "\n", screen::inputIndent});
    int cellColumns = 0;
    for (int k = 0; k < P::labelCount; ++k) {
        fill(pieces.cells[k], {stroke, tileLabels[k]});
        pieces.placeLabel(tileLabels[k], k);
        cellColumns = std::max<int>(cellColumns, pieces.cells[k].columns);
    }
    fill(pieces.cells[P::rowEnd], {stroke, "\n"});
    const int rowColumns = pieces.rowStart.columns + 4 * cellColumns + pieces.cells[P::rowEnd].columns;
    pieces.boardWidest = static_cast<std::uint8_t>(
        std::max({rowColumns, int{pieces.top.columns}, int{pieces.separator.columns}, int{pieces.bottom.columns}}));
    pieces.stepColumns = pieces.separatorAndStepLabel.columns;
    pieces.tailWidest = static_cast<std::uint8_t>(std::strlen(screen::keyHelp));
    pieces.tailOpen = static_cast<std::uint8_t>(std::strlen(screen::inputIndent));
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
    char* end() { return bytes_ + sizeof bytes_ - PassPieces::largestRoom; }
    char* lineEnded(char* at)
    {
        put(bytes_, at, true);
        return bytes_;
    }
    // The lines that the text after the last line end ends (the tail's),
    // each with its flush, as the board's; what follows the last of them,
    // the input indent, waits for the next flush.
    void done(char* at, const ComposedSize&)
    {
        const char* from = bytes_;
        while (from < at) {
            const auto* lineFeed =
                static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(at - from)));
            const char* const end = lineFeed == nullptr ? at : lineFeed + 1;
            put(from, end, lineFeed != nullptr);
            from = end;
        }
    }

private:
    void put(const char* from, const char* end, bool flush)
    {
        const auto size = static_cast<std::streamsize>(end - from);
        std::streambuf* const buffer = out_.rdbuf();
        if (size > 0 && out_.good() && buffer != nullptr &&
            (buffer->sputn(from, size) != size || (flush && buffer->pubsync() == -1)))
            out_.setstate(std::ios_base::badbit);
    }

    std::ostream& out_;
    char bytes_[512];
};

// Composes lines from the pieces, each copied whole in one move of its
// room's size (the next piece goes over what is past its bytes). With the
// stored pieces a label that the table lacks goes in as its own bytes; with
// pieces in the screen's form it stops the composing, and the caller
// composes from the stored pieces instead.
template <typename Sink>
class Composer {
public:
    Composer(const PassPieces& pieces, Sink& sink, bool stored)
        : pieces_(pieces), sink_(sink), stored_(stored), at_(sink.start())
    {}

    const PassPieces& pieces() const { return pieces_; }

    template <typename Piece>
    void line(const Piece& piece)
    {
        put(piece);
        at_ = sink_.lineEnded(at_);
    }
    template <typename Piece>
    void put(const Piece& piece)
    {
        std::memcpy(at_, piece.bytes, Piece::room);
        at_ += piece.size;
    }
    bool cell(std::string_view label)
    {
        const int cell = pieces_.cellOf(label);
        if (cell >= 0) {
            put(pieces_.cells[cell]);
            return true;
        }
        if (!stored_)
            return false;
        put(pieces_.cells[PassPieces::rowEnd]);
        at_ -= pieces_.cells[PassPieces::rowEnd].size - (sizeof stroke - 1); // the stroke alone
        const char* end = sink_.end();
        const std::size_t taken = at_ < end ? std::min(label.size(), static_cast<std::size_t>(end - at_)) : 0;
        std::memcpy(at_, label.data(), taken);
        at_ += taken;
        return true;
    }
    // The counter's digits; how many.
    int number(std::int32_t steps)
    {
        char* const digits = at_;
        at_ = std::to_chars(at_, at_ + 11, steps).ptr;
        return static_cast<int>(at_ - digits);
    }
    void done(const ComposedSize& size) { sink_.done(at_, size); }

private:
    const PassPieces& pieces_;
    Sink& sink_;
    bool stored_;
    char* at_;
};

// The most a board takes in any form, with room for one more piece past it.
constexpr std::size_t boardRoom = 10 * PassPieces::largestRoom + 17 * 8 + 16;

template <typename Compose>
void compose(std::ostream& out, std::size_t room, Compose composeWith)
{
    const PassPieces& stored = storedPassPieces();
    if (PassCanvas* canvas = PassCanvas::of(out.rdbuf())) {
        const PassCanvas::Room into = canvas->roomFor(stored, room);
        if (into.pieces != nullptr && into.at != nullptr) {
            CanvasSink sink(*canvas, into.at);
            Composer<CanvasSink> composer(*into.pieces, sink, false);
            if (composeWith(composer))
                return;
        }
    }
    StreamSink sink(out);
    Composer<StreamSink> composer(stored, sink, true);
    (void)composeWith(composer);
}

} // namespace

bool PassPieces::placeLabel(std::string_view label, int cell)
{
    if (label.size() != 2 || cellOf(label) >= 0)
        return false;
    Slot& slot = bySecondByte[static_cast<unsigned char>(label[1])];
    if (slot.cell < 0 && !slot.shared) {
        slot.first = static_cast<unsigned char>(label[0]);
        slot.cell = static_cast<std::int8_t>(cell);
        return true;
    }
    for (SharedLabel& other : shared) {
        if (other.cell < 0) {
            slot.shared = true;
            other.bytes[0] = label[0];
            other.bytes[1] = label[1];
            other.cell = static_cast<std::int8_t>(cell);
            return true;
        }
    }
    return false;
}

int PassPieces::sharedCellOf(std::string_view label) const
{
    for (const SharedLabel& other : shared) {
        if (other.cell >= 0 && other.bytes[0] == label[0] && other.bytes[1] == label[1])
            return other.cell;
    }
    return -1;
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
        const PassPieces& pieces = line.pieces();
        line.line(pieces.top);
        int digits = 0;
        for (int row = 1; row <= 4; ++row) {
            line.put(pieces.rowStart);
            // The row's four cells written out: the loop's count cost 60
            // instructions a pass (`pass_bench --instructions`: 1,992 with
            // it, 1,932 without).
            const auto& tiles = cells[row];
            if (!line.cell(tiles[1]->labelBytes()) || !line.cell(tiles[2]->labelBytes()) ||
                !line.cell(tiles[3]->labelBytes()) || !line.cell(tiles[4]->labelBytes()))
                return false;
            line.line(pieces.cells[PassPieces::rowEnd]);
            if (row == 4)
                break;
            if (row == 2) {
                line.put(pieces.separatorAndStepLabel);
                digits = line.number(steps);
                line.line(pieces.lineEnd);
            } else {
                line.line(pieces.separator);
            }
        }
        line.line(pieces.bottom);
        line.done({pieces.top.columns, 9, std::max<int>(pieces.boardWidest, pieces.stepColumns + digits), 0});
        return true;
    });
}

void writePassTail(std::ostream& out)
{
    compose(out, 2 * PassPieces::largestRoom, [](auto& line) {
        const PassPieces& pieces = line.pieces();
        line.put(pieces.tail);
        line.done({0, 2, pieces.tailWidest, pieces.tailOpen});
        return true;
    });
}
