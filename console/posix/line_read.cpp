// The line reads: a prompt's line, the keyboard's bytes through the line editor, its echo to the keyboard's terminal.
#include <csignal>
#include <cstring>

#include <signal.h>
#include <unistd.h>

#include "fd_wait.h"
#include "keyboard.h"
#include "screen_write.h"
#include "signals.h"
#include "terminal.h"

namespace posixKeyboard {

using posixWait::ReadResult;
using posixWait::WaitResult;

void Keyboard::followLineRules(const LineRules& rules) { lines_.editor = LineEditor(rules); }

void Keyboard::holdWhatTheTerminalShowed()
{
    const std::size_t before = held_.size();
    holdWhatWaits();
    lines_.shownAhead = held_.size() - before;
}

// The echo goes to the keyboard's terminal, whatever standard output is.
void Keyboard::showEcho()
{
    LineEditor& editor = lines_.editor;
    if (editor.echo().empty())
        return;
    (void)writeWhole(fd(), editor.echo().data(), editor.echo().size());
    editor.echoShown();
}

// A signal key acts as the terminal would have it act: the line typed before
// it is dropped (the editor does that, unless the mode says otherwise), what
// is typed after it is kept, and the signal goes to the process group that
// the terminal's foreground is, the game's.
void Keyboard::actOnSignalKey(int key)
{
    const int signal = key == LineEditor::interrupt ? SIGINT : key == LineEditor::quit ? SIGQUIT : SIGTSTP;
    (void)::kill(0, signal);
}

// The next byte: held first, then one from the keyboard. 1: a byte; 0: the
// wait ran out; -1: the keyboard failed or was hung up.
int Keyboard::nextLineByte(unsigned char& byte, bool& shown, int timeoutMs)
{
    if (!held_.empty()) {
        byte = held_.take();
        shown = lines_.shownAhead > 0;
        if (shown)
            --lines_.shownAhead;
        return 1;
    }
    shown = false;
    for (;;) {
        // A resize or a resume draws nothing at a line read; a resume after a
        // stop that the game did not see (SIGSTOP) takes its mode back.
        const WaitResult waited = posixWait::waitReadable(fd(), timeoutMs, posixTerminal::redrawWake());
        if (waited == WaitResult::woken) {
            posixTerminal::takeModeBack();
            continue;
        }
        if (waited == WaitResult::timedOut)
            return 0;
        if (waited != WaitResult::ready)
            return -1;
        std::size_t got = 0;
        const ReadResult read = posixWait::readOnce(fd(), &byte, 1, got);
        if (read != ReadResult::interrupted)
            posixTerminal::takeStopsBack(); // the terminal let the read through
        if (read == ReadResult::bytes)
            return 1;
        // Another reader of the terminal took what the wait saw: wait again.
        if (read == ReadResult::interrupted || read == ReadResult::nothingYet)
            continue;
        return -1;
    }
}

long Keyboard::readLine(char* into, std::size_t room)
{
    LineEditor& editor = lines_.editor;
    for (;;) {
        unsigned char byte = 0;
        bool shown = false;
        if (held_.empty())
            showEcho(); // all that was typed so far is on the screen before the wait
        const int got = nextLineByte(byte, shown, editor.pending() ? escapeWaitMs : -1);
        if (got < 0) {
            showEcho();
            return -1;
        }
        if (got == 0) {
            editor.timeout();
            continue;
        }
        switch (editor.feed(byte, shown)) {
        case LineEditor::Outcome::more: continue;
        case LineEditor::Outcome::cursorReport:
            if (const ColumnHandler answer = claimLateAnswer())
                answer(editor.value());
            continue;
        case LineEditor::Outcome::signal:
            showEcho();
            actOnSignalKey(editor.value());
            continue;
        case LineEditor::Outcome::endOfInput:
            showEcho();
            editor.clear();
            return 0;
        case LineEditor::Outcome::line:
        case LineEditor::Outcome::handOver: {
            showEcho();
            const std::size_t size = editor.line().size() < room ? editor.line().size() : room;
            std::memcpy(into, editor.line().data(), size);
            editor.clear();
            return static_cast<long>(size);
        }
        }
    }
}

} // namespace posixKeyboard
