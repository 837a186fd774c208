// The screen buffer: one fixed buffer, written out when the stream is flushed.
#include "screen_buffer.h"

#include <cstring>

ScreenBuffer::ScreenBuffer(Writer writeStored, Writer writeConverted) : writer_(writeStored, writeConverted)
{
    setp(buffer_, buffer_ + sizeof buffer_);
}

void ScreenBuffer::finish()
{
    // The run is ending: a screen that takes no more output can be told nothing.
    (void)writeOut();
    writer_.finish();
}

bool ScreenBuffer::lineOpen() const
{
    const char last = pptr() > pbase() ? pptr()[-1] : lastWritten_;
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

int ScreenBuffer::column() const { return columnAfter(column_, pbase(), static_cast<std::size_t>(pptr() - pbase())); }

ScreenBuffer::int_type ScreenBuffer::overflow(int_type ch)
{
    if (writeOut() != 0)
        return traits_type::eof();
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
        return std::streambuf::xsputn(data, size); // through overflow(), which writes out a full buffer
    std::memcpy(pptr(), data, static_cast<std::size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

int ScreenBuffer::sync() { return holding_ ? 0 : writeOut(); }

void ScreenBuffer::beginPass()
{
    if (kept_.fitting())
        passStart_ = pptr() - pbase();
}

bool ScreenBuffer::presentPass(const char* question)
{
    if (passStart_ == cutPass) {
        // Not kept whole, and the one before shows a board that is no more.
        kept_.forget();
        passStart_ = noPass;
    }
    if (passStart_ == noPass)
        return present();
    char* pass = pbase() + passStart_;
    passStart_ = noPass;
    kept_.keep(pass, static_cast<std::size_t>(pptr() - pass), question);
    // The pass's place in the buffer takes the notice instead where it does not fit.
    if (char* end = kept_.noticeInstead(pass, static_cast<std::size_t>(epptr() - pass))) {
        setp(buffer_, buffer_ + sizeof buffer_);
        pbump(static_cast<int>(end - buffer_));
    }
    return present();
}

bool ScreenBuffer::presentPassAgain(const char* clear, std::size_t clearSize)
{
    if (!kept_.keepsOne() || clearSize + kept_.size() > sizeof buffer_)
        return true;
    if (!present())
        return false;
    // Everything before went out: the clear and the pass fill the buffer from its start.
    std::memcpy(buffer_, clear, clearSize);
    char* end = kept_.noticeInstead(buffer_ + clearSize, sizeof buffer_ - clearSize);
    if (end == nullptr) {
        std::memcpy(buffer_ + clearSize, kept_.text(), kept_.size());
        end = buffer_ + clearSize + kept_.size();
    }
    pbump(static_cast<int>(end - buffer_));
    return present();
}

int ScreenBuffer::writeOut()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    // A pass begun at the end of what goes out now goes on from the buffer's
    // start; one cut in two by a full buffer cannot be kept whole.
    if (passStart_ >= 0)
        passStart_ = static_cast<std::size_t>(passStart_) == size ? 0 : cutPass;
    if (size == 0)
        return 0;
    lastWritten_ = buffer_[size - 1];
    column_ = columnAfter(column_, buffer_, size);
    return writer_.write(buffer_, size) ? 0 : -1;
}
