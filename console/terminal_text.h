// The game's GBK text as a terminal should get it: in its encoding, fitted to how wide it draws.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// How wide a terminal shows the East Asian "ambiguous" characters: the box
// drawing characters and the numerals with a full stop.
enum class AmbiguousWidth { narrow, wide };

// What the terminal reads: UTF-8, or GBK as the game stores it.
enum class TerminalEncoding { utf8, gbk };

// A stream converter: text may arrive in any pieces, a double-byte character
// split across two of them included. On a narrow terminal every box-drawing
// character gets a filler column and the numerals become ASCII digits, so a
// grid keeps the columns it has on a GBK console, where every such character
// is two columns wide. Toward UTF-8, bytes that are not GBK become U+FFFD and
// the text after them goes on; toward GBK they pass as they are.
class TerminalText {
public:
    explicit TerminalText(TerminalEncoding encoding = TerminalEncoding::utf8);
    TerminalText(const TerminalText&) = delete;
    TerminalText& operator=(const TerminalText&) = delete;

    void setWidth(AmbiguousWidth width);

    // Appends what the terminal gets for a piece of GBK text to `out`. A lead
    // byte at the end of the piece waits for the next one.
    void convert(const char* data, std::size_t size, std::string& out);
    // The same into `out`, which has room(size) bytes; where the text ends.
    char* convert(const char* data, std::size_t size, char* out);
    // The most that `size` bytes can become: three each (a stray byte as
    // U+FFFD, half of a narrow frame character), a lead byte held from
    // before, and the fixed-size copy of the last character.
    static constexpr std::size_t room(std::size_t size) { return 3 * size + 3 + 8; }
    // The end of the text: a lead byte still waiting goes out alone.
    void finish(std::string& out);

private:
    // What the terminal gets for one double-byte character: at most six bytes.
    struct Shown {
        char bytes[7] = {};
        unsigned char size = 0; // 0: not worked out yet
    };

    static std::size_t pairIndex(unsigned char lead, unsigned char trail)
    {
        return static_cast<std::size_t>((lead - 0x81) * (0xFF - 0x40) + (trail - 0x40));
    }
    char32_t codePointOf(unsigned char lead, unsigned char trail);
    void fit(unsigned char lead, unsigned char trail, Shown& shown);
    char* writePair(unsigned char lead, unsigned char trail, char* at);
    char* writeStray(unsigned char byte, char* at) const;

    // What the system said of each double-byte character, asked once each,
    // and what the terminal gets for it at the current width.
    std::unique_ptr<char32_t[]> known_;
    std::unique_ptr<Shown[]> shown_;
    TerminalEncoding encoding_;
    AmbiguousWidth width_ = AmbiguousWidth::narrow;
    int heldLead_ = -1;
};

inline constexpr char32_t notGbk = 0xFFFFFFFF;

// What the system's own conversion (iconv, or the Windows code page 936)
// says a double-byte GBK character is; notGbk when it is none. Each platform
// has one implementation, in a file of its own.
char32_t lookUpGbkCharacter(unsigned char lead, unsigned char trail);
