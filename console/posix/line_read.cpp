// Reading a prompt's line: the keyboard's bytes through the line editor, its echo to the keyboard's terminal.
#include "line_read.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "console/held_bytes.h"
#include "fd_wait.h"
#include "keyboard.h"
#include "screen_write.h"
#include "signals.h"
#include "terminal.h"
#include "width_question.h"

namespace posixKeyboard {

namespace {

using posixTerminal::keyboard;
using posixWait::WaitResult;

constexpr int escapeWaitMs = 50;

// What the line reads keep between calls.
struct LineReads {
    LineRules rules;
    LineEditor editor{rules};
    // The held bytes at the front that the terminal showed already.
    std::size_t shownAhead = 0;
};
LineReads lines;

// The echo goes to the keyboard's terminal, whatever standard output is.
void showEcho(LineEditor& e)
{
    if (e.echo().empty())
        return;
    (void)writeWhole(keyboard(), e.echo().data(), e.echo().size());
    e.echoShown();
}

// A signal key acts as the terminal would have it act: what was typed is
// dropped (unless the mode says otherwise), and the signal goes to the
// process group the terminal's foreground is, the game's.
void actOnSignalKey(int key)
{
    if (lines.rules.flushOnSignal) {
        heldBytes().clear();
        lines.shownAhead = 0;
        (void)::tcflush(keyboard(), TCIFLUSH);
    }
    const int signal = key == LineEditor::interrupt ? SIGINT : key == LineEditor::quit ? SIGQUIT : SIGTSTP;
    (void)::kill(0, signal);
}

// The next byte: held first, then one from the keyboard. 1: a byte; 0: the
// wait ran out; -1: the keyboard failed or was hung up.
int nextByte(unsigned char& byte, bool& shown, int timeoutMs)
{
    HeldBytes& held = heldBytes();
    if (!held.empty()) {
        byte = held.take();
        shown = lines.shownAhead > 0;
        if (shown)
            --lines.shownAhead;
        return 1;
    }
    shown = false;
    for (;;) {
        // A resize or a resume changes nothing at a line read: the wait is
        // the keyboard's alone.
        const WaitResult waited = posixWait::waitReadable(keyboard(), timeoutMs);
        if (waited == WaitResult::timedOut)
            return 0;
        if (waited != WaitResult::ready)
            return -1;
        const ssize_t got = ::read(keyboard(), &byte, 1);
        if (got >= 0 || errno != EINTR)
            posixTerminal::takeStopsBack(); // the terminal let the read through
        if (got == 1)
            return 1;
        // Another reader of the terminal took what the wait saw: wait again.
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        return -1;
    }
}

} // namespace

void followLineRules(const LineRules& rules)
{
    lines.rules = rules;
    lines.editor = LineEditor(rules);
}

void holdWhatTheTerminalShowed()
{
    HeldBytes& held = heldBytes();
    const std::size_t before = held.size();
    for (;;) {
        unsigned char bytes[256];
        const ssize_t got = ::read(keyboard(), bytes, sizeof bytes);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            held.hold(bytes[i]);
    }
    lines.shownAhead = held.size() - before;
}

void forgetWhatTheTerminalShowed() { lines.shownAhead = 0; }

long readLine(char* into, std::size_t room)
{
    LineEditor& e = lines.editor;
    for (;;) {
        unsigned char byte = 0;
        bool shown = false;
        if (heldBytes().empty())
            showEcho(e); // all that was typed so far is on the screen before the wait
        const int got = nextByte(byte, shown, e.pending() ? escapeWaitMs : -1);
        if (got < 0) {
            showEcho(e);
            return -1;
        }
        if (got == 0) {
            e.timeout();
            continue;
        }
        switch (e.feed(byte, shown)) {
        case LineEditor::Outcome::more: continue;
        case LineEditor::Outcome::cursorReport:
            if (const ColumnHandler answer = claimLateAnswer())
                answer(e.value());
            continue;
        case LineEditor::Outcome::signal:
            showEcho(e);
            actOnSignalKey(e.value());
            continue;
        case LineEditor::Outcome::endOfInput:
            showEcho(e);
            e.clear();
            return 0;
        case LineEditor::Outcome::line:
        case LineEditor::Outcome::handOver: {
            showEcho(e);
            const std::size_t size = e.line().size() < room ? e.line().size() : room;
            std::memcpy(into, e.line().data(), size);
            e.clear();
            return static_cast<long>(size);
        }
        }
    }
}

} // namespace posixKeyboard
