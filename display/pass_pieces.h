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
    // takes on the screen, one column a stored byte, its line ends aside.
    template <std::size_t roomSize>
    struct Piece {
        static constexpr std::size_t room = roomSize;
        char bytes[room];
        std::uint8_t size = 0;
        std::uint8_t columns = 0;
    };
    using Line = Piece<128>;
    using Cell = Piece<8>;

    // The frame's lines with their line end, the one under row 2 with the
    // step label after it instead, the indent that opens a row, a line end
    // alone, and the tail under the board: an empty line, the key help, and
    // the input indent where the cursor waits for a key.
    enum LineName : unsigned { top, separator, separatorAndStepLabel, bottom, rowStart, lineEnd, tail, lineCount };
    Line lines[lineCount];
    // Before each tile's label the stroke to its left, one cell a label; then
    // a row's last stroke with its line end.
    static constexpr int labelCount = 16;
    static constexpr int rowEnd = labelCount;
    Cell cells[labelCount + 1];
    // The tail's lines after its first: its widest, in columns, and the
    // columns of the line it leaves open.
    std::uint8_t tailWidest = 0;
    std::uint8_t tailOpen = 0;

    // The cell of a tile's label, found from its bytes; -1 for a label that
    // is none of the table's.
    int cellOf(std::string_view label) const
    {
        if (label.size() != 2)
            return -1;
        const unsigned key = keyOf(label);
        for (unsigned slot = key % labelSlots;; slot = (slot + 1) % labelSlots) {
            const Slot& s = slots[slot];
            if (s.cell < 0 || s.key == key)
                return s.cell;
        }
    }
    // Gives a label of two bytes its cell; false for any other label.
    bool placeLabel(std::string_view label, int cell);

private:
    // The labels by their two bytes, each in the first free slot from the
    // one its second byte names: never full, as there are twice as many
    // slots. The game's labels differ in their second bytes, which put
    // each in a slot of its own.
    static constexpr unsigned labelSlots = 2 * labelCount;
    static unsigned keyOf(std::string_view label)
    {
        return static_cast<unsigned char>(label[0]) * 0x100u + static_cast<unsigned char>(label[1]);
    }
    struct Slot {
        std::uint16_t key = 0;
        std::int8_t cell = -1;
    };
    Slot slots[labelSlots];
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
    // The canvas that `buffer` is; nullptr where it is none.
    static PassCanvas* of(const std::streambuf* buffer)
    {
        for (PassCanvas* canvas = first_; canvas != nullptr; canvas = canvas->next_) {
            if (canvas->buffer_ == buffer)
                return canvas;
        }
        return nullptr;
    }

    // The pieces in the screen's form, rendered from `stored` where they are
    // not already; nullptr where the form is not known, and the pieces go in
    // as stored, through the buffer like any other text.
    virtual const PassPieces* piecesFor(const PassPieces& stored) = 0;
    // Where `size` bytes go in after everything written so far, with room
    // for one whole piece more past them; nullptr where there is none.
    virtual char* roomForPieces(std::size_t size) = 0;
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
