// Writing what a screen buffer holds: converted for the terminal, lines ended with CR LF where asked, in one write.
#pragma once

#include <cstddef>
#include <memory>

#include "terminal_text.h"

// Takes bytes as the game stores them and writes them to the screen in one
// call each time: converted for the terminal's encoding once asked, and with
// every line feed as CR LF while asked. It keeps nothing of what it wrote but
// a character cut in two between writes, which the converter holds.
class ScreenWriter {
public:
    // Writes bytes to the screen; false when they could not be written.
    using Writer = bool (*)(const char* data, std::size_t size);

    // The most bytes one write() takes: 8 KiB, many times the longest pass
    // (under 1 KiB as stored, the notice of a small window smaller still),
    // so that every pass goes out whole in one write, from a buffer that
    // lives in the screen buffer itself and is never allocated.
    static constexpr std::size_t most = 8192;

    // Stored text goes to `writeStored`, converted text to `writeConverted`.
    ScreenWriter(Writer writeStored, Writer writeConverted) : writeStored_(writeStored), writeConverted_(writeConverted)
    {}

    // From now on the text goes out converted for a terminal of that encoding.
    void convertTo(TextEncoding encoding);
    TerminalText* converter() { return converter_.get(); }

    // While on, every line feed goes out as CR LF: for a terminal whose own
    // output processing is told to leave line feeds alone, so that a frame
    // passes through it in one piece.
    void endLinesWithCrLf(bool on);

    // Writes at most `most` bytes in one call; false when they could not be written.
    bool write(const char* data, std::size_t size);

    // The end of the output: a lone lead byte left over still shows.
    void finish();

private:
    bool writeStoredText(const char* data, std::size_t size);

    Writer writeStored_;
    Writer writeConverted_;
    std::unique_ptr<TerminalText> converter_;
    std::unique_ptr<char[]> converted_;
    std::unique_ptr<char[]> crLf_;
    bool endLinesWithCrLf_ = false;
};
