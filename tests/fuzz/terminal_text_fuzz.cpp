// Fuzzes the converter of the game's text for a terminal: any bytes, cut in two anywhere.
// Properties: the output is valid UTF-8 for either terminal width, cutting
// changes nothing, and text after bad bytes survives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/terminal_text.h"
#include "console/utf8.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isValidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(bytes + i, text.size() - i, c);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t cut = data[0] % size;
    const std::string text = std::string(reinterpret_cast<const char*>(data) + 1, size - 1) + "\n#end#";
    for (AmbiguousWidth width : {AmbiguousWidth::narrow, AmbiguousWidth::wide}) {
        TerminalText whole;
        whole.setWidth(width);
        std::string once;
        whole.convert(text.data(), text.size(), once);
        whole.finish(once);

        TerminalText pieces;
        pieces.setWidth(width);
        std::string twice;
        const std::size_t at = cut < text.size() ? cut : text.size();
        pieces.convert(text.data(), at, twice);
        pieces.convert(text.data() + at, text.size() - at, twice);
        pieces.finish(twice);

        check(isValidUtf8(once));
        check(once == twice);
        check(once.size() >= 6 && once.compare(once.size() - 6, 6, "\n#end#") == 0);
    }
    return 0;
}
