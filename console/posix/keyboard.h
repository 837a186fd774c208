// The keyboard on a POSIX terminal, one object: key reads, the width question and the line reads, over the bytes held.
#pragma once

#include <chrono>
#include <cstddef>

#include "console/backend.h"
#include "console/input/held_bytes.h"
#include "console/input/key_decoder.h"
#include "console/input/line_editor.h"

namespace posixKeyboard {

// Gets the column of the terminal's answer to a cursor question.
using ColumnHandler = void (*)(int column);

// Everything the game reads from the keyboard's terminal goes through here,
// and all that the reads keep between calls is here: the bytes read but not
// taken yet, and each part's own state. Its three parts each live in a file
// of their own: the key reads (keyboard.cpp), the width question
// (width_question.cpp) and the line reads (line_read.cpp). The run's one
// keyboard is part of the POSIX console's state (console.cpp).
class Keyboard {
public:
    // The key reads.

    // One key press's codes, waiting without echo; gone when the keyboard is.
    // Where the picture is the game's, a resize or a resume while it waits
    // ends the read with windowChanged, the key wait's mode still on: the
    // next call waits on. Elsewhere the wait only takes its mode back.
    backend::KeyRead readKey();
    void redrawsThePicture(bool on) { keys_.redraws = on; }
    // Reads all that waits on the keyboard now into the held bytes: keys
    // typed ahead of a prompt whose line comes from a pipe or a file, kept
    // for the next game.
    void holdWhatWaits();

    // The width question.

    // Writes `probe` (a character to measure, then ESC [ 6 n) and waits
    // briefly for the answer; key presses that arrive meanwhile are kept for
    // the key reads, in order. The answer goes to `onAnswer`: now, or, when it
    // is slow to come, from a later key read or line read, for a while; never
    // as a key.
    void askCursorColumn(const char* probe, std::size_t size, ColumnHandler onAnswer);
    // A late answer among the held bytes is taken out of them and handed
    // over, for a prompt whose line comes from a pipe or a file. The question
    // closes the window: an answer later still would be a key of the next game.
    void takeLateAnswerFromHeldBytes();

    // The line reads, where standard input is the keyboard.

    // The terminal's own line mode, which the line reads follow from now on.
    void followLineRules(const LineRules& rules);
    // Takes what waits on the keyboard now, typed and shown by the terminal
    // in its own mode before the game held it: the line reads take it
    // without showing it again. For the moment the game first switches modes.
    void holdWhatTheTerminalShowed();
    // What was held so is keys from here on: a game starts.
    void forgetWhatTheTerminalShowed() { lines_.shownAhead = 0; }
    // Reads one line (the held bytes first, then one byte at a time, so that
    // no byte past the line's end is taken) into `into`, which has room for
    // LineEditor::room bytes and the end. Its length, the line end included;
    // 0 at the end of input typed at the start of a line; -1 when the
    // keyboard failed or was hung up. Signal keys act as the terminal's own
    // mode would have them act; a late width answer is taken as the answer.
    long readLine(char* into, std::size_t room);

private:
    using Clock = std::chrono::steady_clock;
    // How long a read waits for the rest of an escape sequence once it has
    // begun: a terminal sends a key's sequence in one write, so the rest of
    // one that a link cut in two comes well within it, and a lone Esc is
    // taken as one before a player would notice a wait.
    static constexpr int escapeWaitMs = 50;
    // The keyboard's terminal (/dev/tty), the game's own open file of it.
    static int fd();
    // Whole milliseconds left until a moment; 0 once it has passed.
    static int msUntil(Clock::time_point deadline);

    struct KeyReads {
        KeyDecoder decoder;
        KeyQueue decoded;
        bool redraws = false; // a resize or a resume ends the wait: the picture is the game's
    };
    // An answer slower than the first board's wait: whom it goes to, and
    // until when it counts.
    struct WidthQuestion {
        ColumnHandler lateAnswer = nullptr;
        Clock::time_point until;
    };
    struct LineReads {
        LineEditor editor{LineRules{}};
        std::size_t shownAhead = 0; // the held bytes at the front that the terminal showed already
    };

    // Key reads: the wait for a key; one byte through the held bytes, at
    // most timeoutMs (forever when negative): 1 a byte, 0 the wait ran out,
    // -1 the keyboard failed or was hung up, redrawDue (only when waiting
    // forever) the picture is due again.
    static constexpr int redrawDue = 2;
    int waitForAKey();
    int readByte(unsigned char& byte, int timeoutMs);
    bool takenAsAnswer(const DecodedKey& key);
    // Width question: the late answer's handler while its window is open,
    // handed out once.
    ColumnHandler claimLateAnswer();
    // Line reads: the next byte, held first, then one from the keyboard.
    int nextLineByte(unsigned char& byte, bool& shown, int timeoutMs);
    void showEcho();
    void actOnSignalKey(int key);

    // Key bytes read but not taken yet: those that arrived while the terminal
    // was being measured, those typed ahead of a line read, and a read's
    // rest. They come before anything still waiting on the keyboard.
    HeldBytes held_;
    KeyReads keys_;
    WidthQuestion width_;
    LineReads lines_;
};

} // namespace posixKeyboard
