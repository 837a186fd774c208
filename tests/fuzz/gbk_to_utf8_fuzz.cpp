// Fuzzes the GBK to UTF-8 converter with arbitrary bytes, cut in two at a
// point the input chooses. Properties: the output is valid UTF-8 for either
// terminal width, cutting changes nothing, and text after bad bytes survives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flow/gbk_to_utf8.h"

namespace {

// For each terminal width the text is converted once in a single call and once in two calls on a
// second converter, and the two outputs are compared. The first input byte only picks where the
// two calls split; the other bytes are the text. A failed check aborts, which the fuzzer records
// as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, so overlong forms fail: C0 80 decodes to 0 with length 2,
        // below 0x80. ED A0 80 decodes to 0xD800, a surrogate.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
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
    // The early return for an empty input keeps this remainder defined. Ten input bytes starting
    // with 255 give a cut of 5.
    const std::size_t cut = data[0] % size;
    const std::string text = std::string(reinterpret_cast<const char*>(data) + 1, size - 1) + "\n#end#";
    for (AmbiguousWidth width : {AmbiguousWidth::narrow, AmbiguousWidth::wide}) {
        GbkToUtf8 whole;
        whole.setWidth(width);
        std::string once;
        whole.convert(text.data(), text.size(), once);
        whole.finish(once);

        GbkToUtf8 pieces;
        pieces.setWidth(width);
        std::string twice;
        const std::size_t at = cut < text.size() ? cut : text.size();
        pieces.convert(text.data(), at, twice);
        pieces.convert(text.data() + at, text.size() - at, twice);
        pieces.finish(twice);

        check(isValidUtf8(once));
        check(once == twice);
        // A line feed is never a GBK trail byte, so a dangling lead byte before the marker must
        // not swallow it. The size test keeps size() - 6 from wrapping.
        check(once.size() >= 6 && once.compare(once.size() - 6, 6, "\n#end#") == 0);
    }
    return 0;
}
