// GBK to UTF-8: the system's conversion decides what each character is; this
// file frames the double-byte characters and fits them to the terminal.
#include "gbk_to_utf8.h"

#include "utf8.h"

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr char32_t notAskedYet = 0;

constexpr int firstLead = 0x81, lastLead = 0xFE;
constexpr int trailCount = 0xFF - 0x40; // 0x40 to 0xFE

bool isLead(unsigned char byte) { return byte >= firstLead && byte <= lastLead; }
bool isTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

bool isBoxDrawing(char32_t c) { return c >= 0x2500 && c <= 0x257F; }
bool isNumeralWithStop(char32_t c) { return c >= 0x2488 && c <= 0x249B; } // 1. to 20.

// The frame characters whose line goes on to the right: their filler continues it.
bool hasArmToTheRight(char32_t c)
{
    switch (c) {
    case 0x2500: // ─
    case 0x250C: // ┌
    case 0x251C: // ├
    case 0x2514: // └
    case 0x252C: // ┬
    case 0x253C: // ┼
    case 0x2534: // ┴
        return true;
    default:
        return false;
    }
}

} // namespace

GbkToUtf8::GbkToUtf8() : known_(std::make_unique<char32_t[]>((lastLead - firstLead + 1) * trailCount)) {}

char32_t GbkToUtf8::codePointOf(unsigned char lead, unsigned char trail)
{
    char32_t& known = known_[(lead - firstLead) * trailCount + (trail - 0x40)];
    if (known == notAskedYet)
        known = lookUpGbkCharacter(lead, trail);
    return known;
}

void GbkToUtf8::appendCharacter(char32_t c, std::string& out) const
{
    if (width_ == AmbiguousWidth::narrow && isNumeralWithStop(c)) {
        const int number = static_cast<int>(c - 0x2487);
        out += number < 10 ? ' ' : static_cast<char>('0' + number / 10);
        out += static_cast<char>('0' + number % 10);
        return;
    }
    appendUtf8(c, out);
    if (width_ == AmbiguousWidth::narrow && isBoxDrawing(c)) {
        if (hasArmToTheRight(c))
            appendUtf8(0x2500, out);
        else
            out += ' ';
    }
}

void GbkToUtf8::convert(const char* data, std::size_t size, std::string& out)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (heldLead_ >= 0) {
            const auto lead = static_cast<unsigned char>(heldLead_);
            heldLead_ = -1;
            if (isTrail(byte)) {
                const char32_t c = codePointOf(lead, byte);
                appendCharacter(c == notGbk ? replacement : c, out);
                continue;
            }
            // A lead byte without its partner: it alone is replaced, and this
            // byte is read afresh.
            appendUtf8(replacement, out);
        }
        if (byte < 0x80)
            out += static_cast<char>(byte);
        else if (isLead(byte))
            heldLead_ = byte;
        else
            appendUtf8(replacement, out); // 0x80 and 0xFF begin no character
    }
}

void GbkToUtf8::finish(std::string& out)
{
    if (heldLead_ >= 0)
        appendUtf8(replacement, out);
    heldLead_ = -1;
}
