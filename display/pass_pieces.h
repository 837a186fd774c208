// The pieces a pass is made of, each in the screen's form, and the stream buffers that hand them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

// Every piece of a pass, the board's and the lines under it. The stored
// table holds them as the game stores them; a stream buffer that knows the
// screen's form holds them as the screen gets them (converted, their line
// feeds as CR LF where the screen wants that), each rendered once whenever
// that form changes. Each piece begins and ends where a character does and
// no filler waits on what follows, so that what it becomes does not depend
// on the pieces beside it.
struct PassPieces {
    // A piece in a room of fixed size, so that it is copied in one move of a
    // known size; `size` bytes of it count. `columns` is what its stored text
    // takes on the screen, one column a stored byte, up to its first line end.
    template <std::size_t roomSize>
    struct Piece {
        static constexpr std::size_t room = roomSize;
        char bytes[room] = {};
        std::uint8_t size = 0;
        std::uint8_t columns = 0;
    };
    // The most that any piece takes in any form.
    static constexpr std::size_t largestRoom = 128;

    // The frame's lines with their line end, the one under row 2 with the
    // step label after it instead, the indent that opens a row, a line end
    // alone, and the tail under the board: an empty line, the key help, and
    // the input indent where the cursor waits for a key.
    Piece<96> top, separator, separatorAndStepLabel, bottom;
    Piece<32> rowStart;
    Piece<8> lineEnd;
    Piece<largestRoom> tail;
    // Before each tile's label the stroke to its left, one cell a label; then
    // a row's last stroke with its line end.
    static constexpr int labelCount = 16;
    static constexpr int rowEnd = labelCount;
    Piece<8> cells[labelCount + 1];

    // What the board and the tail take, in stored columns: the widest of the
    // board's lines but the counter's, which takes `stepColumns` and its
    // digits; the tail's lines after its first, the widest and the one it
    // leaves open.
    std::uint8_t boardWidest = 0;
    std::uint8_t stepColumns = 0;
    std::uint8_t tailWidest = 0;
    std::uint8_t tailOpen = 0;

    // Each piece of this table beside the same piece of `other`.
    template <typename Visit>
    void eachPiece(PassPieces& other, Visit visit) const
    {
        visit(top, other.top);
        visit(separator, other.separator);
        visit(separatorAndStepLabel, other.separatorAndStepLabel);
        visit(bottom, other.bottom);
        visit(rowStart, other.rowStart);
        visit(lineEnd, other.lineEnd);
        visit(tail, other.tail);
        for (int k = 0; k <= rowEnd; ++k)
            visit(cells[k], other.cells[k]);
    }

    // The cell of a tile's label, found from its bytes: by its second byte,
    // where its first byte matches, else among the labels that share a
    // second byte with another; -1 for a label that is none of the table's.
    int cellOf(std::string_view label) const
    {
        if (label.size() != 2)
            return -1;
        // An empty slot holds first byte 0 and cell -1: a label that would
        // match it is none of the table's either.
        const Slot& slot = bySecondByte[static_cast<unsigned char>(label[1])];
        if (slot.first == static_cast<unsigned char>(label[0]))
            return slot.cell;
        return slot.shared ? sharedCellOf(label) : -1;
    }
    // Gives a label of two bytes its cell; false for any other label, or one
    // placed already.
    bool placeLabel(std::string_view label, int cell);

private:
    int sharedCellOf(std::string_view label) const;

    struct Slot {
        std::uint8_t first = 0;
        std::int8_t cell = -1;
        bool shared = false; // another label has this second byte too
    };
    Slot bySecondByte[256];
    struct SharedLabel {
        char bytes[2] = {};
        std::int8_t cell = -1;
    };
    SharedLabel shared[labelCount];
};

// The pieces as the game stores them, made on the first call.
const PassPieces& storedPassPieces();

// What composed text takes on the screen, in stored columns: the columns it
// adds to the line that was open before it, its line ends, the widest of
// the lines that it ends after its first, and the columns of the line it
// leaves open.
struct ComposedSize {
    int lead = 0;
    int lineEnds = 0;
    int widest = 0;
    int open = 0;
};

// A stream buffer that takes a pass's pieces in the screen's form, straight
// into the place where the screen's bytes wait. Each canvas is known by its
// stream buffer for as long as it lives, so that the drawing finds it from
// the stream it is given at the cost of a comparison, where a cast would
// search the buffer's classes every time. Canvases are made and unmade on
// the thread that draws.
class PassCanvas {
public:
    // Where a pass's pieces go: the pieces in the screen's form, and the
    // place for their bytes.
    struct Room {
        const PassPieces* pieces;
        char* at;
    };

    // The canvas that `buffer` is; nullptr where it is none.
    static PassCanvas* of(const std::streambuf* buffer)
    {
        for (PassCanvas* canvas = first_; canvas != nullptr; canvas = canvas->next_) {
            if (canvas->buffer_ == buffer)
                return canvas;
        }
        return nullptr;
    }

    // The pieces in the screen's form, rendered from `stored` where they
    // are not already, and where `size` bytes of them go in after
    // everything written so far, with room for one piece more past them (a
    // piece is copied whole). No pieces where the form is not known, or
    // where each line goes out as it ends (a file, a pipe), and they go in
    // as stored, a line at a time, through the buffer like any other text;
    // no place where there is none.
    virtual Room roomFor(const PassPieces& stored, std::size_t size) = 0;
    // The bytes from that place up to `end` are written, and take `size`.
    virtual void piecesWritten(char* end, const ComposedSize& size) = 0;

protected:
    explicit PassCanvas(const std::streambuf* buffer) : buffer_(buffer), next_(first_) { first_ = this; }
    ~PassCanvas()
    {
        for (PassCanvas** link = &first_; *link != nullptr; link = &(*link)->next_) {
            if (*link == this) {
                *link = next_;
                return;
            }
        }
    }
    PassCanvas(const PassCanvas&) = delete;
    PassCanvas& operator=(const PassCanvas&) = delete;

private:
    const std::streambuf* buffer_;
    PassCanvas* next_;
    inline static PassCanvas* first_ = nullptr;
};

// The end of a pass, under the board: an empty line, the key help, and the
// input indent, where the cursor waits for the key.
void writePassTail(std::ostream& out);
