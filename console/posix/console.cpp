// The console's backend on POSIX terminals: the run's state in one object, the locale, the modes as the core's calls
// need them.
#include "console/backend.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "console/locale_name.h"
#include "console/output/box_drawing.h"
#include "console/output/escape_sequences.h"
#include "console/output/width_answer.h"
#include "console/utf8.h"
#include "keyboard.h"
#include "screen_write.h"
#include "signals.h"
#include "standard_input.h"
#include "terminal.h"

namespace {

// The locale's codeset, named by LC_ALL, LC_CTYPE or LANG as the C library
// reads them: the name where it says, else the C library's codeset for the
// locale, if it can load it (localeCodeset).
TextEncoding localeText()
{
    const std::string_view name =
        characterTypeLocaleName([](const char* variable) -> const char* { return std::getenv(variable); });
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return localeCodeset(name, nullptr);
    const std::string loaded = nl_langinfo(CODESET); // good only until the next setlocale
    std::setlocale(LC_CTYPE, saved.c_str());
    return localeCodeset(name, loaded.c_str());
}

// Whether a standard stream is the keyboard's terminal: the controlling
// terminal (/dev/tty itself has a device number of its own, so the two are
// matched by the session that the terminal belongs to).
bool isTheKeyboardsTerminal(int fd)
{
    return posixTerminal::keyboard() >= 0 && ::isatty(fd) == 1 && ::tcgetsid(fd) == ::getsid(0);
}

// What the run holds on a POSIX system, but for what the signal handlers
// reach (the terminal's modes, terminal.cpp; the redraw's note and pipe,
// signals.cpp), which stays in plain statics: standard input's buffer, the
// keyboard, what open found. Its destructor gives the terminal back on every
// way out, std::exit included; signals are covered by the handlers.
struct PosixConsole {
    StandardInput input{std::cin, STDIN_FILENO};
    posixKeyboard::Keyboard keyboard;
    ScreenBuffer* screen = nullptr; // standard output's, handed over by open
    TextEncoding text = TextEncoding::other;
    bool inputIsKeyboard = false;
    bool screenIsKeyboard = false; // the game's modes then govern the screen's line ends

    ~PosixConsole() { giveBack(); }

    void giveBack()
    {
        input.release();
        posixTerminal::setMode(posixTerminal::ownMode);
    }

    // Every switch of the terminal's mode that the backend makes while the
    // game writes goes through here, for the one rule of the line ends: where
    // the screen is this terminal, the game's modes leave line feeds alone (a
    // line feed the terminal turns into CR LF cuts a frame into two dozen
    // pieces on its way to the screen) and the game ends its lines with CR LF
    // itself; the terminal's own mode ends them itself. The key reads switch
    // between two of the game's modes by themselves (keyboard.cpp), and
    // giveBack after the last write: neither changes the rule's answer.
    void switchTo(posixTerminal::Mode mode)
    {
        posixTerminal::setMode(mode);
        screen->endLinesWithCrLf(screenIsKeyboard && mode != posixTerminal::ownMode);
    }
};

PosixConsole& theConsole()
{
    static PosixConsole instance;
    return instance;
}

// The frame character moved the cursor from the first column (1) to the one reported.
void takeColumn(int column)
{
    PosixConsole& c = theConsole();
    takeWidthAnswer(*c.screen, c.text, frameWidth(column - 1));
}

// select cannot watch a descriptor at or above FD_SETSIZE (a parent that
// left a thousand open; a new descriptor takes the lowest free number, so no
// lower one was free): the run could never wait for a key. It says so before
// anything is shown or asked, and ends as without a keyboard.
void endIfBeyondSelect()
{
    const int highest = std::max(posixTerminal::keyboard(), posixTerminal::redrawWake());
    if (highest < FD_SETSIZE)
        return;
    theConsole().giveBack();
    // Room for the line with two numbers of any int's length.
    char line[128];
    const int length = std::snprintf(
        line, sizeof line, "tavrelin: cannot wait for keys: descriptor %d is beyond select's FD_SETSIZE (%d)\n",
        highest, FD_SETSIZE);
    if (length > 0)
        (void)!::write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
    std::exit(1);
}

// A standard descriptor closed when the run starts (`tavrelin >&-`) is
// opened on /dev/null before anything else is opened: the keyboard's
// terminal would otherwise take its number, and the boards would go to the
// terminal as to a file. The game then plays as with its output to a file.
void openClosedStandardDescriptors()
{
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this one, since those below it are open.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            (void)::dup2(null, fd);
            ::close(null);
        }
    }
}

} // namespace

namespace backend {

Found open(ScreenBuffer& screen)
{
    openClosedStandardDescriptors();
    PosixConsole& c = theConsole();
    c.screen = &screen;
    Found found;
    found.screen = ::isatty(STDOUT_FILENO) == 1;
    found.clearBytes = escape::clearScreen;
    found.clearSize = escape::length(escape::clearScreen);
    const bool keyboard = posixTerminal::openKeyboard();
    c.inputIsKeyboard = isTheKeyboardsTerminal(STDIN_FILENO);
    // Lines typed at the keyboard the game reads itself, in its own mode, so
    // that the keyboard has one owner: a key typed as the game switches
    // between reading keys and reading lines is then never shown twice or
    // lost, and the keys that edit a line (arrows and the like) are left out
    // of it. From a pipe or a file every byte counts, so that a script keeps
    // its meaning.
    // A tab in the line takes its columns from where the line began on the
    // screen, after the prompt.
    if (c.inputIsKeyboard)
        c.input.buffer().readLinesWith([](char* into, std::size_t room) {
            PosixConsole& console = theConsole();
            console.keyboard.beginLineAt(console.screenIsKeyboard ? console.screen->column() : 0);
            const long got = console.keyboard.readLine(into, room);
            if (console.screenIsKeyboard)
                console.screen->continueAt(console.keyboard.lineEndColumn());
            return got;
        });
    // On a terminal Ctrl+D ends one read, not the input: the game forgets it
    // when a game starts.
    if (::isatty(STDIN_FILENO) == 1)
        c.input.buffer().letTheEndBeForgotten();
    c.input.attach();
    c.screenIsKeyboard = isTheKeyboardsTerminal(STDOUT_FILENO);
    if (c.screenIsKeyboard)
        posixTerminal::leaveLineFeedsToTheGame(); // and the game ends its lines with CR LF (switchTo)
    posixTerminal::installSignalHandlers();
    // A resume wakes the waits for the keyboard, whatever the screen is: they
    // take the game's mode back after a stop the game did not see.
    if (keyboard) {
        posixTerminal::catchRedrawSignals();
        endIfBeyondSelect();
    }
    found.picture = c.screenIsKeyboard;
    c.keyboard.redrawsThePicture(c.screenIsKeyboard);
    c.text = localeText();
    found.text = c.text;
    found.widthAskable = keyboard; // the answer comes on the keyboard
    if (c.inputIsKeyboard) {
        c.keyboard.followLineRules(posixTerminal::ownLineRules(c.text));
        // The keyboard is the game's from here to the end of the run: what
        // the terminal showed in its own mode until now is not shown again.
        c.switchTo(posixTerminal::lineMode);
        c.keyboard.holdWhatTheTerminalShowed();
    }
    return found;
}

void close() { theConsole().giveBack(); }

bool writeStored(const char* data, std::size_t size) { return writeToScreen(data, size); }
bool writeConverted(const char* data, std::size_t size) { return writeToScreen(data, size); }

// The clear is bytes at the head of each pass.
void clear() {}

void askWidth()
{
    // The frame's stroke from the first column, in the terminal's encoding,
    // then the question: where is the cursor now? Room for the CR, the
    // stroke (at most four bytes of UTF-8) and the question, with some to spare.
    char probe[16] = "\r";
    char* at = probe + 1;
    if (theConsole().text == TextEncoding::utf8)
        at = encodeUtf8(boxDrawing::horizontalStroke, at);
    else
        at = std::copy_n(boxDrawing::horizontalStrokeGbk, 2, at);
    at = std::copy_n(escape::askCursorPosition, escape::length(escape::askCursorPosition), at);
    theConsole().keyboard.askCursorColumn(probe, static_cast<std::size_t>(at - probe), takeColumn);
}

// The window's size, where the terminal tells it; unknown otherwise, and
// then the pass goes out as it is.
WindowSize windowSize()
{
#ifdef TIOCGWINSZ
    winsize size{};
    if (::ioctl(posixTerminal::keyboard(), TIOCGWINSZ, &size) != 0)
        return {};
    return {size.ws_col, size.ws_row};
#else
    return {};
#endif
}

// The window changed or the run came back from a stop, while a key is
// awaited: the window is read after a stop too (a change while stopped told
// the shell that had the terminal, not the run). A run continued in the
// background draws nothing: its screen is someone else's.
bool mayRedraw()
{
    if (::tcgetpgrp(posixTerminal::keyboard()) != ::getpgrp())
        return false;
    // A stop the game could not catch (SIGSTOP) left the terminal to the
    // shell, which may have put its own mode on it: the key wait's goes back.
    posixTerminal::applyMode(posixTerminal::currentMode());
    return true;
}

KeyRead readKey() { return theConsole().keyboard.readKey(); }

bool startGame()
{
    PosixConsole& c = theConsole();
    const bool forgotten = c.input.buffer().forgetTheEnd();
    c.switchTo(posixTerminal::gameMode);
    c.keyboard.forgetWhatTheTerminalShowed();
    // From here on only the window's changes are read.
    if (c.screenIsKeyboard)
        posixTerminal::dropRedraws();
    return forgotten;
}

void prepareLineRead(unsigned)
{
    PosixConsole& c = theConsole();
    // Keys typed ahead (with the winning key, or since) wait in the held
    // bytes, which the line reads take first.
    if (c.inputIsKeyboard) {
        c.switchTo(posixTerminal::lineMode);
        return;
    }
    // The line comes from a pipe or a file: the terminal's own mode is back
    // for the prompt, and keys typed ahead wait for the next game.
    if (posixTerminal::currentMode() != posixTerminal::ownMode) {
        c.keyboard.holdWhatWaits();
        c.switchTo(posixTerminal::ownMode);
        c.keyboard.takeLateAnswerFromHeldBytes();
    }
}

} // namespace backend
