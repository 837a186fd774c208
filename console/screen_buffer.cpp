// The screen buffer: one fixed buffer, written out when the stream is flushed.
#include "screen_buffer.h"

#include <cstring>

ScreenBuffer::ScreenBuffer(Writer writeStored, Writer writeConverted)
    : writeStored_(writeStored), writeConverted_(writeConverted)
{
    setp(buffer_, buffer_ + sizeof buffer_);
}

void ScreenBuffer::convertTo(TerminalEncoding encoding)
{
    converter_ = std::make_unique<TerminalText>(encoding);
    converter_->endLinesWithCrLf(endLinesWithCrLf_);
    if (!converted_)
        converted_ = std::make_unique<char[]>(TerminalText::room(sizeof buffer_)); // once: none while playing
}

void ScreenBuffer::endLinesWithCrLf(bool on)
{
    if (on && !crLf_)
        crLf_ = std::make_unique<char[]>(2 * TerminalText::room(sizeof buffer_)); // once: none while playing
    endLinesWithCrLf_ = on;
    if (converter_)
        converter_->endLinesWithCrLf(on); // the converter ends them as it goes: no second copy
}

bool ScreenBuffer::write(Writer writer, const char* data, std::size_t size)
{
    if (!endLinesWithCrLf_)
        return writer(data, size);
    char* at = crLf_.get();
    const char* end = data + size;
    while (data < end) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        const char* stop = lineFeed == nullptr ? end : lineFeed;
        std::memcpy(at, data, static_cast<std::size_t>(stop - data));
        at += stop - data;
        data = stop;
        if (lineFeed != nullptr) {
            *at++ = '\r';
            *at++ = '\n';
            ++data;
        }
    }
    return writer(crLf_.get(), static_cast<std::size_t>(at - crLf_.get()));
}

void ScreenBuffer::finish()
{
    // The run is ending: a screen that takes no more output can be told nothing.
    (void)writeOut();
    if (!converter_)
        return;
    std::string last;
    converter_->finish(last);
    if (!last.empty())
        (void)writeConverted_(last.data(), last.size());
}

bool ScreenBuffer::lineOpen() const
{
    const char last = pptr() > pbase() ? pptr()[-1] : lastWritten_;
    return last != '\n';
}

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
    if (fitting_)
        passStart_ = pptr() - pbase();
}

bool ScreenBuffer::presentPass()
{
    if (passStart_ < 0)
        return present();
    const std::size_t passSize = static_cast<std::size_t>(pptr() - pbase() - passStart_);
    std::memcpy(kept_, pbase() + passStart_, passSize);
    keptSize_ = passSize;
    const WindowSize needed = sizeOfText(kept_, keptSize_);
    if (!fitsIn(needed, window_) &&
        smallWindowNoticeRoom(notice_) <= sizeof buffer_ - static_cast<std::size_t>(passStart_)) {
        // The pass's place in the buffer takes the notice instead.
        char* end = writeSmallWindowNotice(notice_, needed, window_, pbase() + passStart_);
        setp(buffer_, buffer_ + sizeof buffer_);
        pbump(static_cast<int>(end - buffer_));
    }
    passStart_ = -1;
    return present();
}

bool ScreenBuffer::presentPassAgain(const char* clear, std::size_t clearSize)
{
    if (keptSize_ == 0 || clearSize + keptSize_ > sizeof buffer_)
        return true;
    if (!present())
        return false;
    // Everything before went out: the clear and the pass fill the buffer from its start.
    std::memcpy(buffer_, clear, clearSize);
    std::memcpy(buffer_ + clearSize, kept_, keptSize_);
    pbump(static_cast<int>(clearSize + keptSize_));
    passStart_ = static_cast<std::ptrdiff_t>(clearSize);
    return presentPass();
}

int ScreenBuffer::writeOut()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    // A pass begun at the end of what goes out now goes on from the buffer's
    // start; one cut in two by a full buffer cannot be kept whole, and an
    // older one would show a board that is no more.
    if (passStart_ >= 0 && static_cast<std::size_t>(passStart_) == size) {
        passStart_ = 0;
    } else if (passStart_ >= 0) {
        passStart_ = -1;
        keptSize_ = 0;
    }
    if (size == 0)
        return 0;
    lastWritten_ = buffer_[size - 1];
    if (!converter_)
        return write(writeStored_, buffer_, size) ? 0 : -1;
    const char* end = converter_->convert(buffer_, size, converted_.get());
    const auto convertedSize = static_cast<std::size_t>(end - converted_.get());
    if (convertedSize == 0)
        return 0; // nothing to show yet (a lead byte, or a CR after a blank filler): it waits
    return writeConverted_(converted_.get(), convertedSize) ? 0 : -1;
}
