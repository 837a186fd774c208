// The screen writer: stored text turned into the screen's form, and written in one call.
#include "screen_writer.h"

#include <cstring>
#include <string>

void ScreenWriter::convertTo(TextEncoding encoding)
{
    // A fresh converter starts without the line-end setting, so it is handed over here. The width
    // is not: setWidth() has to come after this call, since without a converter it does nothing.
    converter_ = std::make_unique<TerminalText>(encoding);
    converter_->endLinesWithCrLf(endLinesWithCrLf_);
    ++form_;
}

void ScreenWriter::setWidth(AmbiguousWidth width)
{
    if (!converter_ || converter_->width() == width)
        return;
    // The form number moves only on a real change, because ScreenBuffer::roomFor() renders its
    // pieces again whenever it differs.
    converter_->setWidth(width);
    ++form_;
}

void ScreenWriter::endLinesWithCrLf(bool on)
{
    if (on == endLinesWithCrLf_)
        return;
    endLinesWithCrLf_ = on;
    if (converter_)
        converter_->endLinesWithCrLf(on); // the converter ends them as it goes: no second copy
    ++form_;
}

char* ScreenWriter::turn(const char* data, std::size_t size, char* at)
{
    if (converter_)
        return converter_->convert(data, size, at);
    if (!endLinesWithCrLf_) {
        std::memcpy(at, data, size);
        return at + size;
    }
    // Copies run by run up to each line feed: "a\nb" (3 bytes) becomes "a\r\nb" (4). With no line
    // feed left, stop is end, which finishes the loop.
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
    return at;
}

char* ScreenWriter::turnPiece(const char* data, std::size_t size, char* at)
{
    if (converter_)
        return converter_->convertAlone(data, size, at);
    // Without a converter, turn() carries nothing over between calls, so a piece comes out alike
    // wherever it stands.
    return turn(data, size, at);
}

bool ScreenWriter::write(const char* data, std::size_t size) const
{
    if (size == 0)
        return true;
    return (converter_ ? writeConverted_ : writeStored_)(data, size);
}

void ScreenWriter::finish()
{
    // Only a converter can hold back a cut character.
    if (!converter_)
        return;
    std::string last;
    converter_->finish(last);
    if (!last.empty())
        (void)writeConverted_(last.data(), last.size());
}
