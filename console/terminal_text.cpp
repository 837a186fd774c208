// The game's text for a terminal: the system's conversion decides what each GBK
// character is; this file frames the double-byte characters and fits them.
#include "terminal_text.h"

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

TerminalText::TerminalText(TerminalEncoding encoding)
    : known_(std::make_unique<char32_t[]>((lastLead - firstLead + 1) * trailCount)), encoding_(encoding)
{
}

char32_t TerminalText::codePointOf(unsigned char lead, unsigned char trail)
{
    char32_t& known = known_[(lead - firstLead) * trailCount + (trail - 0x40)];
    if (known == notAskedYet)
        known = lookUpGbkCharacter(lead, trail);
    return known;
}

void TerminalText::appendCharacter(char32_t c, unsigned char lead, unsigned char trail, std::string& out) const
{
    const bool narrow = width_ == AmbiguousWidth::narrow;
    if (narrow && isNumeralWithStop(c)) {
        const int number = static_cast<int>(c - 0x2487);
        out += number < 10 ? ' ' : static_cast<char>('0' + number / 10);
        out += static_cast<char>('0' + number % 10);
        return;
    }
    if (encoding_ == TerminalEncoding::gbk) {
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
    } else {
        appendUtf8(c == notGbk ? replacement : c, out);
    }
    if (narrow && isBoxDrawing(c)) {
        if (!hasArmToTheRight(c))
            out += ' ';
        else if (encoding_ == TerminalEncoding::gbk)
            out += "\xA9\xA4"; // ─
        else
            appendUtf8(0x2500, out);
    }
}

void TerminalText::appendStray(unsigned char byte, std::string& out) const
{
    if (encoding_ == TerminalEncoding::gbk)
        out += static_cast<char>(byte); // a GBK terminal shows it as it would without us
    else
        appendUtf8(replacement, out);
}

void TerminalText::convert(const char* data, std::size_t size, std::string& out)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (heldLead_ >= 0) {
            const auto lead = static_cast<unsigned char>(heldLead_);
            heldLead_ = -1;
            if (isTrail(byte)) {
                appendCharacter(codePointOf(lead, byte), lead, byte, out);
                continue;
            }
            // A lead byte without its partner: it alone is replaced, and this
            // byte is read afresh.
            appendStray(lead, out);
        }
        if (byte < 0x80)
            out += static_cast<char>(byte);
        else if (isLead(byte))
            heldLead_ = byte;
        else
            appendStray(byte, out); // 0x80 and 0xFF begin no character
    }
}

void TerminalText::finish(std::string& out)
{
    if (heldLead_ >= 0)
        appendStray(static_cast<unsigned char>(heldLead_), out);
    heldLead_ = -1;
}
