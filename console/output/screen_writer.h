// The screen's form of the game's text (converted for the terminal, lines ended with CR LF where asked), and its one
// write.
#pragma once

#include <cstddef>
#include <memory>

#include "terminal_text.h"

// Turns bytes as the game stores them into the screen's form: converted for
// the terminal's encoding once asked, and with every line feed as CR LF
// while asked; and writes bytes in that form to the screen in one call each
// time. It keeps nothing of what it turned but a character cut in two
// between pieces, which the converter holds.
class ScreenWriter {
public:
    // Writes bytes to the screen; false when they could not be written.
    using Writer = bool (*)(const char* data, std::size_t size);

    // The most stored bytes that one turn takes: 8 KiB, many times the
    // longest pass (under 1 KiB as stored, the notice of a small window
    // smaller still), so that every pass goes out whole in one write.
    static constexpr std::size_t most = 8192;
    // The most that `size` stored bytes become in any form.
    static constexpr std::size_t room(std::size_t size) { return TerminalText::room(size); }

    // Text as stored goes to `writeStored`, converted text to `writeConverted`.
    ScreenWriter(Writer writeStored, Writer writeConverted) : writeStored_(writeStored), writeConverted_(writeConverted)
    {}

    // From now on the text is converted for a terminal of that encoding.
    void convertTo(TextEncoding encoding);
    bool converts() const { return converter_ != nullptr; }
    // How wide the terminal draws the frame, for the converter; nothing
    // where the text is not converted.
    void setWidth(AmbiguousWidth width);

    // While on, every line feed goes out as CR LF: for a terminal whose own
    // output processing is told to leave line feeds alone, so that a frame
    // passes through it in one piece.
    void endLinesWithCrLf(bool on);

    // A number that changes whenever the form does.
    unsigned form() const { return form_; }

    // Appends what `size` stored bytes become to `at`, which has room(size)
    // bytes, taking the text on from where the last bytes left it; where
    // they end.
    char* turn(const char* data, std::size_t size, char* at);
    // The same for a piece that begins and ends where a character does, as
    // it becomes wherever it stands (see TerminalText::convertAlone);
    // nullptr where its form depends on what follows.
    char* turnPiece(const char* data, std::size_t size, char* at);

    // Writes bytes in the screen's form in one call; false when they could not be written.
    bool write(const char* data, std::size_t size) const;

    // The end of the output: a lone lead byte left over still shows.
    void finish();

private:
    Writer writeStored_;
    Writer writeConverted_;
    std::unique_ptr<TerminalText> converter_;
    bool endLinesWithCrLf_ = false;
    unsigned form_ = 0;
};
