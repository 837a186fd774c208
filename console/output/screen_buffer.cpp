// The screen buffer: stored text turned into the screen's form beside the pieces that come in it, written out when the
// stream is flushed.
#include "screen_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Each piece of `stored` in the screen's form, through `writer`; false where
// one cannot be had on its own, or takes more than its room.
template <typename Piece>
bool render(const Piece& stored, ScreenWriter& writer, Piece& into)
{
    char bytes[ScreenWriter::room(Piece::room)];
    const char* end = writer.turnPiece(stored.bytes, stored.size, bytes);
    if (end == nullptr || static_cast<std::size_t>(end - bytes) > Piece::room)
        return false;
    into.size = static_cast<std::uint8_t>(end - bytes);
    std::memcpy(into.bytes, bytes, into.size);
    return true;
}

bool renderPieces(const PassPieces& stored, ScreenWriter& writer, PassPieces& into)
{
    into = stored;
    bool rendered = true;
    stored.eachPiece(into,
                     [&](const auto& piece, auto& shown) { rendered = rendered && render(piece, writer, shown); });
    return rendered;
}

} // namespace

ScreenBuffer::ScreenBuffer(Writer writeStored, Writer writeConverted)
    : PassCanvas(this), screens_{std::make_unique<char[]>(screenRoom), std::make_unique<char[]>(screenRoom)},
      screen_(screens_[0].get()), writer_(writeStored, writeConverted)
{
    setp(stored_, stored_ + sizeof stored_);
}

void ScreenBuffer::convertTo(TextEncoding encoding)
{
    // What is pending goes out in the form it was written for.
    (void)writeOut();
    writer_.convertTo(encoding);
}

void ScreenBuffer::finish()
{
    // The run is ending: a screen that takes no more output can be told nothing.
    (void)writeOut();
    writer_.finish();
}

bool ScreenBuffer::lineOpen() const
{
    char last = lastWritten_;
    if (pptr() > pbase())
        last = pptr()[-1];
    else if (used_ > 0)
        last = screen_[used_ - 1];
    return last != '\n';
}

int ScreenBuffer::columnAfter(int column, const char* text, std::size_t size)
{
    for (std::size_t at = 0; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\n' || byte == '\r') {
            column = 0;
        } else if (byte == '\t') {
            column += 8 - column % 8;
        } else if (byte == '\b') {
            column -= column > 0 ? 1 : 0;
        } else if (byte == 0x1B && at + 1 < size && text[at + 1] == '[') {
            std::size_t end = at + 2;
            while (end < size && (static_cast<unsigned char>(text[end]) < 0x40 || text[end] > 0x7E))
                ++end;
            if (end < size && (text[end] == 'H' || text[end] == 'f'))
                column = 0;
            at = end;
        } else if (byte >= 0x20 && byte != 0x7F) {
            ++column;
        }
    }
    return column;
}

int ScreenBuffer::columnAfterClear(const char* clear, std::size_t clearSize)
{
    ClearColumn& known = clearColumn_;
    if (clear != known.clear || clearSize != known.size || column_ != known.before)
        known = {clear, clearSize, column_, columnAfter(column_, clear, clearSize)};
    return known.after;
}

int ScreenBuffer::column() const { return columnAfter(column_, pbase(), static_cast<std::size_t>(pptr() - pbase())); }

ScreenBuffer::int_type ScreenBuffer::overflow(int_type ch)
{
    turnStored();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

// A pass comes in pieces that fit what is left of the buffer: each is one
// copy, where the stream buffer's own way measures and copies in steps.
std::streamsize ScreenBuffer::xsputn(const char* data, std::streamsize size)
{
    if (size > epptr() - pptr())
        return std::streambuf::xsputn(data, size); // through overflow(), which turns a full buffer
    std::memcpy(pptr(), data, static_cast<std::size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

int ScreenBuffer::sync() { return holding_ ? 0 : writeOut(); }

void ScreenBuffer::turnWaitingText()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(stored_, stored_ + sizeof stored_);
    if (screenRoom - used_ < ScreenWriter::room(size))
        (void)writeScreen(); // a screen that takes no more loses it, as it would anyway
    if (passStart_ >= 0)
        measureStored(stored_, size);
    column_ = columnAfter(column_, stored_, size);
    used_ = static_cast<std::size_t>(writer_.turn(stored_, size, screen_ + used_) - screen_);
}

void ScreenBuffer::measureStored(const char* data, std::size_t size)
{
    const char* end = data + size;
    for (;;) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        const char* lineEnd = lineFeed == nullptr ? end : lineFeed;
        passOpen_ += static_cast<int>(lineEnd - data);
        if (lineFeed == nullptr)
            return;
        passWidest_ = std::max(passWidest_, passOpen_);
        passOpen_ = 0;
        ++passRows_;
        data = lineFeed + 1;
    }
}

PassCanvas::Room ScreenBuffer::roomFor(const PassPieces& stored, std::size_t size)
{
    if (piecesFrom_ != &stored || piecesForm_ != writer_.form()) {
        // A file or a pipe gets each line as it ends: there the pieces go
        // in as stored, a line and its flush at a time, like any other text.
        piecesKnown_ = holding_ && renderPieces(stored, writer_, pieces_);
        piecesFrom_ = &stored;
        piecesForm_ = writer_.form();
    }
    if (!piecesKnown_)
        return {nullptr, nullptr};
    turnStored();
    const std::size_t needed = size + PassPieces::largestRoom;
    if (screenRoom - used_ < needed)
        (void)writeScreen();
    return {&pieces_, screenRoom - used_ < needed ? nullptr : screen_ + used_};
}

void ScreenBuffer::piecesWritten(char* end, const ComposedSize& size)
{
    used_ = static_cast<std::size_t>(end - screen_);
    column_ = size.lineEnds > 0 ? size.open : column_ + size.lead;
    if (passStart_ >= 0) {
        passOpen_ += size.lead;
        if (size.lineEnds > 0) {
            passWidest_ = std::max({passWidest_, passOpen_, size.widest});
            passRows_ += size.lineEnds;
            passOpen_ = size.open;
        }
    }
    if (!holding_)
        (void)writeOut();
}

void ScreenBuffer::beginPass(const char* clear, std::size_t clearSize)
{
    turnStored();
    if (screenRoom - used_ < clearSize)
        (void)writeScreen();
    if (clearSize > 0 && clearSize <= screenRoom) {
        std::memcpy(screen_ + used_, clear, clearSize);
        used_ += clearSize;
        column_ = columnAfterClear(clear, clearSize);
    }
    if (!holding_)
        (void)writeScreen();
    if (!kept_.fitting())
        return;
    passStart_ = static_cast<std::ptrdiff_t>(used_);
    passColumn_ = column_;
    passRows_ = 1;
    passWidest_ = 0;
    passOpen_ = 0;
}

bool ScreenBuffer::presentPass(const char* question)
{
    turnStored();
    if (passStart_ == cutPass) {
        // Not kept whole, and the one before shows a board that is no more.
        kept_.forget();
        passStart_ = noPass;
    }
    if (passStart_ == noPass)
        return present();
    const char* pass = screen_ + passStart_;
    const auto before = static_cast<std::size_t>(passStart_);
    passStart_ = noPass;
    const WindowSize measured{std::max(passWidest_, passOpen_), passRows_};
    kept_.keep(pass, used_ - before, measured, question);
    keptIn_ = screen_;
    char* const other = screens_[screen_ == screens_[0].get() ? 1 : 0].get();
    // Where the pass does not fit, the other buffer gets what came before
    // it and the notice in its place, and the pass stays kept as it is.
    if (char* end = kept_.noticeInstead(stored_, sizeof stored_)) {
        column_ = columnAfter(passColumn_, stored_, static_cast<std::size_t>(end - stored_));
        std::memcpy(other, screen_, before);
        char* const noticeEnd = writer_.turn(stored_, static_cast<std::size_t>(end - stored_), other + before);
        used_ = 0;
        takeTurns();
        used_ = static_cast<std::size_t>(noticeEnd - other);
        return writeScreen() == 0;
    }
    const bool written = writeScreen() == 0;
    takeTurns();
    return written;
}

void ScreenBuffer::takeTurns()
{
    screen_ = screens_[screen_ == screens_[0].get() ? 1 : 0].get();
    used_ = 0;
}

bool ScreenBuffer::presentPassAgain(const char* clear, std::size_t clearSize)
{
    if (!kept_.keepsOne() || clearSize + kept_.size() > screenRoom)
        return true;
    if (!present())
        return false;
    // The pass as it lies, where the clear still stands before it.
    const char* const pass = kept_.text();
    char* const noticeEnd = kept_.noticeInstead(stored_, sizeof stored_);
    if (noticeEnd == nullptr && static_cast<std::size_t>(pass - keptIn_) >= clearSize &&
        (clearSize == 0 || std::memcmp(pass - clearSize, clear, clearSize) == 0)) {
        lastWritten_ = pass[kept_.size() - 1];
        return writer_.write(pass - clearSize, clearSize + kept_.size());
    }
    // Else the clear and what shows fill this buffer from its start.
    char* at = screen_;
    if (clearSize > 0)
        std::memcpy(at, clear, clearSize);
    at += clearSize;
    if (noticeEnd != nullptr) {
        at = writer_.turn(stored_, static_cast<std::size_t>(noticeEnd - stored_), at);
    } else {
        std::memcpy(at, pass, kept_.size());
        at += kept_.size();
    }
    used_ = static_cast<std::size_t>(at - screen_);
    return writeScreen() == 0;
}

int ScreenBuffer::writeOut()
{
    turnStored();
    return writeScreen();
}

int ScreenBuffer::writeScreen()
{
    const std::size_t size = used_;
    used_ = 0;
    // A pass begun at the end of what goes out now goes on from the buffer's
    // start; one cut in two by a full buffer cannot be kept whole.
    if (passStart_ >= 0)
        passStart_ = static_cast<std::size_t>(passStart_) == size ? 0 : cutPass;
    if (size == 0)
        return 0;
    lastWritten_ = screen_[size - 1];
    return writer_.write(screen_, size) ? 0 : -1;
}
