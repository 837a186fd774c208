// The game's text for a terminal: the system's conversion decides what each GBK
// character is (the game's own table where it cannot); this file frames the
// double-byte characters and fits them.
#include "terminal_text.h"

#include <algorithm>
#include <cstring>

#include "box_drawing.h"
#include "console/utf8.h"
#include "stored_gbk.h"

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr char32_t notAskedYet = 0;

constexpr int firstLead = 0x81, lastLead = 0xFE;
constexpr int trailCount = 0xFF - 0x40; // 0x40 to 0xFE
constexpr std::size_t pairCount = (lastLead - firstLead + 1) * trailCount;
constexpr std::size_t shownCount = 0x80 * 0x100; // a first byte from 0x80 on, any second byte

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
    default: return false;
    }
}

} // namespace

TerminalText::TerminalText(TextEncoding encoding, GbkLookup lookUp)
    : known_(std::make_unique<char32_t[]>(pairCount)), shown_(std::make_unique<Shown[]>(shownCount)), lookUp_(lookUp),
      encoding_(encoding)
{}

TerminalText::~TerminalText() = default;

void TerminalText::setWidth(AmbiguousWidth width)
{
    if (width == width_)
        return;
    width_ = width;
    for (std::size_t k = 0; k < shownCount; ++k)
        shown_[k] = Shown{}; // fitted anew for the new width as they come
}

char32_t TerminalText::codePointOf(unsigned char lead, unsigned char trail)
{
    char32_t& known = known_[pairIndex(lead, trail)];
    if (known == notAskedYet) {
        known = lookUp_(lead, trail);
        if (known == notGbk)
            known = storedGbkCharacter(lead, trail); // the game's own, where the system cannot say
    }
    return known;
}

// What the terminal gets for one double-byte character, worked out once per
// width and kept: a pass then copies a few bytes per character.
void TerminalText::fit(unsigned char lead, unsigned char trail, Shown& shown)
{
    const char32_t c = codePointOf(lead, trail);
    const bool narrow = width_ == AmbiguousWidth::narrow;
    char* at = shown.bytes;
    if (narrow && isNumeralWithStop(c)) {
        const int number = static_cast<int>(c - 0x2487);
        *at++ = number < 10 ? ' ' : static_cast<char>('0' + number / 10);
        *at++ = static_cast<char>('0' + number % 10);
    } else {
        if (encoding_ == TextEncoding::gbk) {
            *at++ = static_cast<char>(lead);
            *at++ = static_cast<char>(trail);
        } else {
            at = encodeUtf8(c == notGbk ? replacement : c, at);
        }
        if (narrow && isBoxDrawing(c)) {
            if (!hasArmToTheRight(c))
                *at++ = ' ';
            else if (encoding_ == TextEncoding::gbk)
                at = std::copy_n(boxDrawing::horizontalStrokeGbk, 2, at);
            else
                at = encodeUtf8(boxDrawing::horizontalStroke, at);
        }
    }
    const auto size = static_cast<unsigned char>(at - shown.bytes);
    const bool endsInBlank = narrow && isBoxDrawing(c) && !hasArmToTheRight(c);
    shown.sizeWithBlank = endsInBlank ? size : 0;
    shown.size = endsInBlank ? 0 : size;
}

// A double-byte character; `next` is where the text goes on after it, up to
// the `end` of the piece.
char* TerminalText::writePair(unsigned char lead, unsigned char trail, const unsigned char* next,
                              const unsigned char* end, char* at)
{
    Shown& shown = shown_[shownIndex(lead, trail)];
    if (shown.size == 0) {
        if (shown.sizeWithBlank == 0 || next == end || *next == '\r')
            return writeUncommonPair(shown, lead, trail, next, end, at);
        // A blank filler: it stays where the line goes on, and goes at a line feed.
        std::memcpy(at, &shown, sizeof shown);
        return at + shown.sizeWithBlank - (*next == '\n');
    }
    std::memcpy(at, &shown, sizeof shown); // as in convert(): the size bytes land in the room
    return at + shown.size;
}

// From a byte from 0x80 on that is not a character worked out already: a
// character with a blank filler or not worked out yet, a stray byte, or a
// lead byte whose partner comes with the next piece. Where the text goes on.
TerminalText::Progress TerminalText::writeBytesAt(const unsigned char* next, const unsigned char* end, char* at)
{
    const unsigned char byte = *next;
    if (!isLead(byte))
        return {next + 1, writeStray(byte, at)}; // 0x80 and 0xFF begin no character
    if (next + 1 == end) {
        heldLead_ = byte; // its partner comes with the next piece
        return {end, at};
    }
    if (!isTrail(next[1]))
        return {next + 1, writeStray(byte, at)}; // and the next byte is read afresh
    return {next + 2, writePair(byte, next[1], next + 2, end, at)};
}

// A character not worked out yet at this width, or one with a blank filler
// where the piece ends or a CR follows.
char* TerminalText::writeUncommonPair(Shown& shown, unsigned char lead, unsigned char trail, const unsigned char* next,
                                      const unsigned char* end, char* at)
{
    if (shown.size == 0 && shown.sizeWithBlank == 0)
        fit(lead, trail, shown);
    std::memcpy(at, &shown, sizeof shown);
    if (shown.size != 0)
        return at + shown.size;
    return blankUnlessLineEnds(next, end, at + shown.sizeWithBlank);
}

// Right after a blank filler (`at` is past it): it stays where the line goes
// on, and goes where the line ends here, at a line feed or a CR LF, so that no
// line ends in a blank. Where the piece ends first, it waits for the next one
// to say, and so does a CR that ends the piece right after it (convert() takes
// that back once written).
char* TerminalText::blankUnlessLineEnds(const unsigned char* next, const unsigned char* end, char* at)
{
    if (next == end) {
        waiting_ = Waiting::blank;
        return at - 1;
    }
    if (*next == '\n')
        return at - 1;
    if (*next == '\r') {
        if (next + 1 == end) {
            waiting_ = Waiting::blankAndCr;
            return at - 1;
        }
        if (next[1] == '\n')
            return at - 1;
    }
    return at;
}

// What the last piece left waiting, now that this one has begun at `next`.
char* TerminalText::settleWaiting(const unsigned char* next, const unsigned char* end, char* at)
{
    const Waiting waiting = waiting_;
    waiting_ = Waiting::nothing;
    if (waiting == Waiting::blank) {
        *at++ = ' ';
        return blankUnlessLineEnds(next, end, at);
    }
    if (*next != '\n')
        *at++ = ' '; // a CR that starts the line over is no line end
    *at++ = '\r';
    return at;
}

char* TerminalText::writeStray(unsigned char byte, char* at) const
{
    if (encoding_ == TextEncoding::gbk) {
        *at++ = static_cast<char>(byte); // a GBK terminal shows it as it would without us
        return at;
    }
    return encodeUtf8(replacement, at);
}

void TerminalText::convert(const char* data, std::size_t size, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + room(size));
    out.resize(static_cast<std::size_t>(convert(data, size, out.data() + start) - out.data()));
}

char* TerminalText::convert(const char* data, std::size_t size, char* at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = bytes + size;
    if (size == 0)
        return at; // what waits goes on waiting
    std::size_t i = 0;
    if (heldLead_ >= 0) {
        const auto lead = static_cast<unsigned char>(heldLead_);
        heldLead_ = -1;
        if (isTrail(bytes[0])) {
            at = writePair(lead, bytes[0], bytes + 1, end, at);
            i = 1;
        } else {
            at = writeStray(lead, at); // a lead byte without its partner: it alone is replaced
        }
    } else if (waiting_ != Waiting::nothing) {
        at = settleWaiting(bytes, end, at);
    }
    at = convertBytes(bytes + i, end, at);
    if (waiting_ == Waiting::blankAndCr)
        --at; // the piece's last byte, a CR after a blank filler: it waits with the blank
    return at;
}

char* TerminalText::convertAlone(const char* data, std::size_t size, char* out)
{
    const int heldLead = heldLead_;
    const Waiting waiting = waiting_;
    reset();
    char* end = convert(data, size, out);
    if (heldLead_ >= 0 || waiting_ != Waiting::nothing)
        end = nullptr;
    heldLead_ = heldLead;
    waiting_ = waiting;
    return end;
}

// The bytes from `next` up to `end`, one by one.
char* TerminalText::convertBytes(const unsigned char* next, const unsigned char* end, char* at)
{
    // Most of a pass's bytes go through this loop: ASCII bytes one by one,
    // and each character worked out already at this width in one eight-byte
    // copy, the size bytes included: they land past the end of the character,
    // where the next one goes or the room runs out unused. What the table
    // holds for two bytes that are no character is empty, so such bytes, like
    // every character with more to it, go the long way.
    static_assert(sizeof(Shown) == 8, "room() leaves eight bytes for the copy");
    const Shown* const shown = shown_.get();
    const bool crLf = crLf_;
    while (next < end) {
        const unsigned char byte = *next;
        if (byte < 0x80) {
            if (byte == '\n' && crLf)
                *at++ = '\r';
            *at++ = static_cast<char>(byte);
            ++next;
            continue;
        }
        if (next + 2 < end) {
            const Shown& known = shown[shownIndex(byte, next[1])];
            if (known.size != 0) {
                std::memcpy(at, &known, sizeof known);
                at += known.size;
                next += 2;
                continue;
            }
            // A blank filler, with the text going on after it: it stays where
            // the line goes on, and goes at a line feed.
            if (known.sizeWithBlank != 0 && next[2] != '\r') {
                std::memcpy(at, &known, sizeof known);
                at += known.sizeWithBlank - (next[2] == '\n');
                next += 2;
                continue;
            }
        }
        const Progress progress = writeBytesAt(next, end, at);
        next = progress.next;
        at = progress.at;
    }
    return at;
}

void TerminalText::finish(std::string& out)
{
    if (heldLead_ >= 0) {
        char bytes[4];
        out.append(bytes, static_cast<std::size_t>(writeStray(static_cast<unsigned char>(heldLead_), bytes) - bytes));
    }
    if (waiting_ == Waiting::blankAndCr)
        out += '\r'; // the text ends after it: the line ends with the character all the same
    reset();
}

void TerminalText::reset()
{
    heldLead_ = -1;
    waiting_ = Waiting::nothing;
}
