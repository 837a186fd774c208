// Fuzzes the converter of the game's text for a terminal: any bytes, cut in two anywhere.
// Properties, for UTF-8 at either terminal width and for GBK on a narrow one:
// the UTF-8 output is valid, cutting changes nothing, a text converted alone
// comes out as it does from a text's start, text after bad bytes survives, no line ends in a
// blank that the text did not end it with (a frame character's filler), at a
// line feed or at the end of the text, and ending lines with CR LF changes
// each line feed and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/output/terminal_text.h"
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

// Line feeds pass one for one, so the lines of the text and of what it became
// pair up; a line that ends in CR ends in CR in both.
bool addsNoBlankAtLineEnds(const std::string& text, const std::string& out)
{
    std::size_t textStart = 0, outStart = 0;
    for (;;) {
        const std::size_t textEnd = std::min(text.find('\n', textStart), text.size());
        const std::size_t outEnd = std::min(out.find('\n', outStart), out.size());
        if ((textEnd == text.size()) != (outEnd == out.size()))
            return false;
        std::size_t textLast = textEnd, outLast = outEnd; // past each line's last byte
        if (textLast > textStart && text[textLast - 1] == '\r') {
            if (outLast == outStart || out[outLast - 1] != '\r')
                return false;
            --textLast;
            --outLast;
        }
        if (outLast > outStart && out[outLast - 1] == ' ' && (textLast == textStart || text[textLast - 1] != ' '))
            return false;
        if (textEnd == text.size())
            return true;
        textStart = textEnd + 1;
        outStart = outEnd + 1;
    }
}

struct Terminal {
    TextEncoding encoding;
    AmbiguousWidth width;
};

// Three converters per terminal, made once: each holds some 350 KB of tables,
// and reset() puts it back to a new text's start for every input.
struct Converters {
    explicit Converters(Terminal terminal)
        : encoding(terminal.encoding), whole(terminal.encoding), pieces(terminal.encoding), crLf(terminal.encoding)
    {
        whole.setWidth(terminal.width);
        pieces.setWidth(terminal.width);
        crLf.setWidth(terminal.width);
        crLf.endLinesWithCrLf(true);
    }
    TextEncoding encoding;
    TerminalText whole;
    TerminalText pieces;
    TerminalText crLf;
};

// What the converter gives with CR LF on: each line feed as CR LF.
void lineFeedsAsCrLf(const std::string& text, std::string& out)
{
    out.clear();
    for (const char byte : text) {
        if (byte == '\n')
            out += '\r';
        out += byte;
    }
}

Converters converters[] = {
    Converters({TextEncoding::utf8, AmbiguousWidth::narrow}),
    Converters({TextEncoding::utf8, AmbiguousWidth::wide}),
    Converters({TextEncoding::gbk, AmbiguousWidth::narrow}),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Kept from one input to the next, as the converters are: no allocation
    // per input once they have grown.
    static std::string input, text, once, twice, alone, again, plain, crLf, expectedCrLf;
    const std::size_t cut = data[0] % size;
    input.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    text.assign(input).append("\n#end#");
    for (Converters& c : converters) {
        c.whole.reset();
        once.clear();
        c.whole.convert(text.data(), text.size(), once);
        c.whole.finish(once);

        c.pieces.reset();
        twice.clear();
        const std::size_t at = cut < text.size() ? cut : text.size();
        c.pieces.convert(text.data(), at, twice);
        c.pieces.convert(text.data() + at, text.size() - at, twice);
        c.pieces.finish(twice);

        // The input alone: its last line ends with the text.
        c.whole.reset();
        alone.clear();
        c.whole.convert(input.data(), input.size(), alone);
        c.whole.finish(alone);

        // Again, alone, while the input's first bytes wait in the
        // converter, which still has them after.
        const std::size_t split = at < input.size() ? at : input.size();
        c.whole.reset();
        plain.clear();
        c.whole.convert(input.data(), split, plain);
        again.resize(TerminalText::room(text.size()));
        char* const end = c.whole.convertAlone(text.data(), text.size(), again.data());
        check(end != nullptr); // the text ends with a line of ASCII
        again.resize(static_cast<std::size_t>(end - again.data()));
        c.whole.convert(input.data() + split, input.size() - split, plain);
        c.whole.finish(plain);

        // Cut where the other was, with CR LF.
        c.crLf.reset();
        crLf.clear();
        c.crLf.convert(text.data(), at, crLf);
        c.crLf.convert(text.data() + at, text.size() - at, crLf);
        c.crLf.finish(crLf);
        lineFeedsAsCrLf(once, expectedCrLf);

        if (c.encoding == TextEncoding::utf8)
            check(isValidUtf8(once) && isValidUtf8(alone));
        check(once == twice && once == again && plain == alone);
        check(crLf == expectedCrLf);
        check(once.size() >= 6 && once.compare(once.size() - 6, 6, "\n#end#") == 0);
        check(addsNoBlankAtLineEnds(text, once));
        check(addsNoBlankAtLineEnds(input, alone));
    }
    return 0;
}
