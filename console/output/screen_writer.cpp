// The screen writer: the conversion and the CR LF copy into buffers made once, then one write.
#include "screen_writer.h"

#include <cstring>
#include <string>

void ScreenWriter::convertTo(TextEncoding encoding)
{
    converter_ = std::make_unique<TerminalText>(encoding);
    converter_->endLinesWithCrLf(endLinesWithCrLf_);
    if (!converted_)
        converted_ = std::make_unique<char[]>(TerminalText::room(most)); // once: none while playing
}

void ScreenWriter::endLinesWithCrLf(bool on)
{
    if (on && !crLf_)
        crLf_ = std::make_unique<char[]>(2 * TerminalText::room(most)); // once: none while playing
    endLinesWithCrLf_ = on;
    if (converter_)
        converter_->endLinesWithCrLf(on); // the converter ends them as it goes: no second copy
}

bool ScreenWriter::write(const char* data, std::size_t size)
{
    if (size == 0)
        return true;
    if (!converter_)
        return writeStoredText(data, size);
    const char* end = converter_->convert(data, size, converted_.get());
    const auto convertedSize = static_cast<std::size_t>(end - converted_.get());
    if (convertedSize == 0)
        return true; // nothing to show yet (a lead byte, or a CR after a blank filler): it waits
    return writeConverted_(converted_.get(), convertedSize);
}

bool ScreenWriter::writeStoredText(const char* data, std::size_t size)
{
    if (!endLinesWithCrLf_)
        return writeStored_(data, size);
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
    return writeStored_(crLf_.get(), static_cast<std::size_t>(at - crLf_.get()));
}

void ScreenWriter::finish()
{
    if (!converter_)
        return;
    std::string last;
    converter_->finish(last);
    if (!last.empty())
        (void)writeConverted_(last.data(), last.size());
}
