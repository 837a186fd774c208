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
    if (!converted_)
        converted_ = std::make_unique<char[]>(TerminalText::room(sizeof buffer_)); // once: none while playing
}

void ScreenBuffer::endLinesWithCrLf(bool on)
{
    if (on && !crLf_)
        crLf_ = std::make_unique<char[]>(2 * TerminalText::room(sizeof buffer_)); // once: none while playing
    endLinesWithCrLf_ = on;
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
        (void)write(writeConverted_, last.data(), last.size());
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
        return write(writeStored_, buffer_, size) ? 0 : -1;
    const char* end = converter_->convert(buffer_, size, converted_.get());
    const auto convertedSize = static_cast<std::size_t>(end - converted_.get());
    if (convertedSize == 0)
        return 0; // nothing to show yet (a lead byte, or a CR after a blank filler): it waits
    return write(writeConverted_, converted_.get(), convertedSize) ? 0 : -1;
}
