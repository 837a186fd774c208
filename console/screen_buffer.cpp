// The screen buffer: one fixed buffer, written out when the stream is flushed.
#include "screen_buffer.h"

ScreenBuffer::ScreenBuffer(Writer writeStored, Writer writeConverted)
    : writeStored_(writeStored), writeConverted_(writeConverted)
{
    setp(buffer_, buffer_ + sizeof buffer_);
}

void ScreenBuffer::convertTo(TerminalEncoding encoding)
{
    converter_ = std::make_unique<TerminalText>(encoding);
    converted_.reserve(4 * sizeof buffer_ + 16); // once: no allocation while playing
}

void ScreenBuffer::finish()
{
    writeOut();
    if (!converter_)
        return;
    converted_.clear();
    converter_->finish(converted_);
    if (!converted_.empty())
        writeConverted_(converted_.data(), converted_.size());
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

int ScreenBuffer::sync() { return holding_ ? 0 : writeOut(); }

int ScreenBuffer::writeOut()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    if (size == 0)
        return 0;
    if (!converter_)
        return writeStored_(buffer_, size) ? 0 : -1;
    converted_.clear();
    converter_->convert(buffer_, size, converted_);
    if (converted_.empty())
        return 0; // only a lead byte so far: it waits for its partner
    return writeConverted_(converted_.data(), converted_.size()) ? 0 : -1;
}
