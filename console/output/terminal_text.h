// The game's GBK text as a terminal should get it: in its encoding, fitted to how wide it draws.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "console/text_encoding.h"

// How wide a terminal shows the East Asian "ambiguous" characters: the box
// drawing characters and the numerals with a full stop.
enum class AmbiguousWidth { narrow, wide };

inline constexpr char32_t notGbk = 0xFFFFFFFF;

// What the system's own conversion (iconv, or the Windows code page 936)
// says a double-byte GBK character is; notGbk when it is none. Each platform
// has one implementation, in a file of its own.
char32_t lookUpGbkCharacter(unsigned char lead, unsigned char trail);
using GbkLookup = char32_t (*)(unsigned char lead, unsigned char trail);

// A stream converter: text may arrive in any pieces, a double-byte character
// split across two of them included. On a narrow terminal every box-drawing
// character gets a filler column and the numerals become ASCII digits, so a
// grid keeps the columns it has on a GBK console, where every such character
// is two columns wide. Toward UTF-8, bytes that are not GBK become U+FFFD and
// the text after them goes on; toward GBK they pass as they are. Where the
// system cannot say what one of the game's own characters is (its converter
// could not be opened, or it lacks the character), the game's table says it
// (stored_gbk.h): the game's texts never show as U+FFFD.
//
// A blank filler (after a character with no line on to its right: │ ┐ ┤ ┘)
// is left out where the line ends right after the character, at a line feed,
// a CR LF or the end of the text: no line ends in a blank, and whatever
// follows on a line still stands where it would on a GBK console. A filler
// that continues a line (after ─ ┌ ┼ ...) is part of the drawing and stays.
// Where a piece ends right after such a character, or after it and a CR, the
// blank (and the CR) wait for the next piece to say whether the line ends
// there: however the text is cut, it comes out the same.
class TerminalText {
public:
    // `lookUp` asks the system what a character is; tests hand in others.
    explicit TerminalText(TextEncoding encoding = TextEncoding::utf8, GbkLookup lookUp = lookUpGbkCharacter);
    ~TerminalText();
    TerminalText(const TerminalText&) = delete;
    TerminalText& operator=(const TerminalText&) = delete;

    void setWidth(AmbiguousWidth width);
    AmbiguousWidth width() const { return width_; }
    // While on, every line feed goes out as CR LF, for a terminal whose own
    // output processing is told to leave line feeds alone.
    void endLinesWithCrLf(bool on) { crLf_ = on; }

    // Appends what the terminal gets for a piece of GBK text to `out`. A lead
    // byte at the end of the piece waits for the next one.
    void convert(const char* data, std::size_t size, std::string& out);
    // The same into `out`, which has room(size) bytes; where the text ends.
    char* convert(const char* data, std::size_t size, char* out);
    // The most that `size` bytes can become: three each (a stray byte as
    // U+FFFD, half of a narrow frame character), a lead byte held from
    // before (or a blank and a CR), and the fixed-size copy of the last
    // character.
    static constexpr std::size_t room(std::size_t size) { return 3 * size + 3 + 8; }
    // What a piece becomes on its own, as it does wherever the text before
    // it ended a character and no filler waits: into `out`, which has
    // room(size) bytes; where it ends. nullptr where the piece itself ends
    // with a lead byte or a filler that waits for what follows. What waits
    // from the text converted before still waits.
    char* convertAlone(const char* data, std::size_t size, char* out);
    // The end of the text: a lead byte still waiting goes out alone; a blank
    // still waiting is left out, as at a line end (and a CR after it goes out).
    void finish(std::string& out);
    // Starts a new text, as a converter just made would: what the last one
    // left waiting is dropped. The width stays, and so does what each
    // character was worked out to be, which no text changes.
    void reset();

private:
    // What the terminal gets for one double-byte character: at most six bytes.
    struct Shown {
        char bytes[6] = {};
        // With a blank filler last, which a line end leaves out: the size, the
        // blank included; 0 for any other character.
        unsigned char sizeWithBlank = 0;
        // What a pass copies as it is; 0 where it looks closer: a character
        // not worked out yet at this width, or one with a blank filler.
        unsigned char size = 0;
    };

    // A blank filler held back at the end of a piece, until the next byte says
    // whether the line ends there.
    enum class Waiting : unsigned char { nothing, blank, blankAndCr };

    // Where a double-byte character is in known_, once it is known to be one.
    static std::size_t pairIndex(unsigned char lead, unsigned char trail)
    {
        return static_cast<std::size_t>((lead - 0x81) * (0xFF - 0x40) + (trail - 0x40));
    }
    // Where two bytes, the first from 0x80 on, are in shown_: every such pair
    // has a place, so that a pass looks a character up before it asks whether
    // the bytes are one. Only characters are ever worked out; the other places
    // stay empty and send their bytes the long way.
    static std::size_t shownIndex(unsigned char lead, unsigned char trail)
    {
        return static_cast<std::size_t>((lead - 0x80) * 0x100 + trail);
    }
    char32_t codePointOf(unsigned char lead, unsigned char trail);
    void fit(unsigned char lead, unsigned char trail, Shown& shown);
    char* writePair(unsigned char lead, unsigned char trail, const unsigned char* next, const unsigned char* end,
                    char* at);
    char* writeUncommonPair(Shown& shown, unsigned char lead, unsigned char trail, const unsigned char* next,
                            const unsigned char* end, char* at);
    // Where the text goes on, and where what it became ends.
    struct Progress {
        const unsigned char* next;
        char* at;
    };
    Progress writeBytesAt(const unsigned char* next, const unsigned char* end, char* at);
    char* convertBytes(const unsigned char* next, const unsigned char* end, char* at);
    char* blankUnlessLineEnds(const unsigned char* next, const unsigned char* end, char* at);
    char* settleWaiting(const unsigned char* next, const unsigned char* end, char* at);
    char* writeStray(unsigned char byte, char* at) const;

    // What the system (or, where it could not say, the game's table) said of
    // each double-byte character, asked once each, and what the terminal gets
    // for it at the current width.
    std::unique_ptr<char32_t[]> known_;
    std::unique_ptr<Shown[]> shown_;
    GbkLookup lookUp_;
    TextEncoding encoding_;
    AmbiguousWidth width_ = AmbiguousWidth::narrow;
    int heldLead_ = -1;
    Waiting waiting_ = Waiting::nothing;
    bool crLf_ = false;
};
