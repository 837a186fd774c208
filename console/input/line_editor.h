// A typed line, edited and echoed by the game itself as the terminal's own line mode would.
#pragma once

#include <cstddef>
#include <string>

#include "console/text_encoding.h"
#include "escape_grammar.h"

// The terminal's own line mode, in the terms the editor needs: its editing
// characters (-1 where the mode has none), its echo flags and its input
// translations. Read off the terminal's settings by the platform.
struct LineRules {
    int erase = 0x7F, kill = 0x15, wordErase = 0x17, literalNext = 0x16, reprint = 0x12;
    int endOfFile = 0x04, endOfLine = -1, endOfLine2 = -1;
    int interrupt = 0x03, quit = 0x1C, suspend = 0x1A;
    int start = -1, stop = -1;                          // flow control, where the mode has it: never part of a line
    int status = -1, discard = -1, delayedSuspend = -1; // where the system has them
    bool canonical = true; // lines edited and ended by Enter; else each byte is a line of its own
    bool signals = true;   // the three signal characters act
    bool extended = true;  // word erase, literal next and reprint act
    bool echo = true;
    bool echoErase = true;     // an erase rubs the character out
    bool echoKill = true;      // a kill ends the shown line...
    bool echoKillErase = true; // ...or, with echoErase too, rubs it all out
    bool echoControl = true;   // a control character shows as ^X
    bool echoNewline = false;  // the line end shows even without echo
    bool flushOnSignal = true; // a signal character drops what was typed
    bool crToNewline = true, newlineToCr = false, ignoreCr = false;
    bool bellWhenFull = false;
    bool crlf = true;             // a line end shows as CR LF
    bool echoPrint = false;       // an erase shows what it takes, between \ and /
    bool lowercase = false;       // with extended, capitals typed read as small letters
    bool markParity = false;      // a byte 0xFF reads as two, as parity marking has it
    bool reprintSilent = true;    // reprint acts without echo too (Linux: a byte of the line then)
    bool endOfLine2Always = true; // eol2 acts without extended too (Linux: only with it)
    TextEncoding text = TextEncoding::other;
};

// Fed the bytes typed, one at a time, in whatever pieces they come; keeps the
// line and what to show for it. Escape sequences (arrows, function keys, a
// terminal's late answer) are left out of the line and never shown; a lone
// Esc with them, once the wait for the rest runs out (timeout). A line holds
// at most `room` bytes and its end.
class LineEditor {
public:
    static constexpr std::size_t room = 4095;

    enum class Outcome : unsigned char {
        more,         // the line goes on
        line,         // ended by its end: line() holds it, the line feed last
        handOver,     // the end-of-file character after some text: line() holds it, no line feed
        endOfInput,   // the end-of-file character at the start of a line
        signal,       // a signal character: value() says which; the line is dropped if the mode says so
        cursorReport, // a cursor position report: value() is its column
    };
    enum Signal : int { interrupt = 1, quit = 2, suspend = 3 };

    explicit LineEditor(const LineRules& rules);

    // One typed byte. `shown` when the terminal showed it already (typed
    // before the game held the terminal): it is taken, not shown again.
    Outcome feed(unsigned char byte, bool shown = false);
    // The wait for the rest of an escape sequence ran out.
    void timeout();
    // Whether an escape sequence is under way: its reader waits only briefly.
    bool pending() const { return grammar_.pending(); }

    int value() const { return value_; }
    const std::string& line() const { return line_; }
    // Starts the next line (after line, handOver, endOfInput or a signal).
    void clear() { line_.clear(); }
    // The screen column where the next line's echo begins (what was written
    // since the screen's last line start): a tab's columns count from there.
    void beginAt(int column)
    {
        startColumn_ = column;
        extra_ = 0;
    }
    // The screen column after the echo so far.
    int column() const { return column_; }

    // What to show, oldest first, then taken out.
    const std::string& echo() const { return echo_; }
    void echoShown() { echo_.clear(); }

private:
    Outcome feedPlain(unsigned char byte, bool shown);
    Outcome insert(unsigned char byte, bool shown);
    Outcome endLine(unsigned char byte, bool shown);
    void show(unsigned char byte);
    void showRaw(char byte);
    void showNewline();
    int shownColumns(unsigned char byte) const;
    int echoEndColumn() const;
    void passOver(std::size_t from, int columns);
    void finishErasing();
    void showErased(std::size_t from);
    void rubOut(std::size_t from);
    void eraseCharacter(bool shown);
    void eraseWord(bool shown);
    void killLine(unsigned char byte, bool shown);
    std::size_t lastCharacterStart() const;
    int columnsBefore(std::size_t end) const;
    int columnsOf(std::size_t at, std::size_t size, int column) const;

    LineRules rules_;
    EscapeGrammar grammar_;
    bool literal_ = false;
    bool erasing_ = false; // an erase under echoPrint has opened its \ but not closed it
    int startColumn_ = 0;
    // The columns shown since the line began that are no part of it (a
    // signal key's ^C, an erase's ^?, what an erase under echoPrint takes).
    int extra_ = 0;
    int column_ = 0;
    int value_ = 0;
    std::string line_;
    std::string echo_;
};
