// The console on POSIX terminals: standard output's buffer, the locale, and the run's one owner.
#include "console/console.h"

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
#include "console/output/first_clear.h"
#include "console/output/screen_buffer.h"
#include "console/utf8.h"
#include "keyboard.h"
#include "screen_write.h"
#include "signals.h"
#include "standard_input.h"
#include "terminal.h"

namespace {

// What the locale says the terminal reads.
enum class LocaleText { asStored, utf8, gbk };

LocaleText fromCodeset(LocaleCodeset codeset)
{
    switch (codeset) {
    case LocaleCodeset::utf8: return LocaleText::utf8;
    case LocaleCodeset::gbk: return LocaleText::gbk;
    default: return LocaleText::asStored;
    }
}

// The locale's codeset, named by LC_ALL, LC_CTYPE or LANG as the C library
// reads them: the name where it says, else the C library's codeset for the
// locale, if it can load it (localeCodeset).
LocaleText localeText()
{
    const std::string_view name =
        characterTypeLocaleName([](const char* variable) -> const char* { return std::getenv(variable); });
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return fromCodeset(localeCodeset(name, nullptr));
    const std::string loaded = nl_langinfo(CODESET); // good only until the next setlocale
    std::setlocale(LC_CTYPE, saved.c_str());
    return fromCodeset(localeCodeset(name, loaded.c_str()));
}

// Whether a standard stream is the keyboard's terminal: the controlling
// terminal (/dev/tty itself has a device number of its own, so the two are
// matched by the session that the terminal belongs to).
bool isTheKeyboardsTerminal(int fd)
{
    return posixTerminal::keyboard() >= 0 && ::isatty(fd) == 1 && ::tcgetsid(fd) == ::getsid(0);
}

// The one owner of what a run changes: the buffers of standard output and
// standard input, and the terminal's mode. Its destructor gives them back on
// every way out, std::exit included; signals are covered by the handlers.
struct Console {
    ScreenOutput screen{std::cout, writeToScreen, writeToScreen};
    StandardInput input{std::cin, STDIN_FILENO};
    LocaleText text = LocaleText::asStored;
    bool screenIsTerminal = false;
    bool inputIsKeyboard = false;
    bool screenIsKeyboard = false; // the game's mode then governs the screen's line ends
    FirstClear firstClear;

    ~Console() { giveBack(); }

    void giveBack()
    {
        screen.release();
        input.release();
        posixTerminal::setMode(posixTerminal::ownMode);
    }
};

Console& theConsole()
{
    static Console instance;
    return instance;
}

// What was written goes on the screen. Should the screen take no more, the
// game still plays on until its keyboard goes too; there is no one to tell.
void present() { (void)theConsole().screen.buffer().present(); }

// How wide the terminal draws the frame, from the column the cursor reached
// after one frame character written from the first column: 3 is two wide.
// In a GBK locale the game's text goes out as stored, which is right where
// the terminal draws its frame characters two columns wide, as a GBK
// console does. A narrow one (a GBK locale in a terminal that draws
// ambiguous characters one column wide) would squeeze every frame line and
// tile to half its width, and the grid apart: there the text goes through the
// converter after all, still GBK, for its filler columns and ASCII digits.
void takeWidthAnswer(int column)
{
    Console& c = theConsole();
    const AmbiguousWidth width = column == 3 ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
    if (c.text == LocaleText::utf8) {
        c.screen.buffer().setWidth(width);
    } else if (width == AmbiguousWidth::narrow) {
        c.screen.buffer().convertTo(TerminalEncoding::gbk);
        c.screen.buffer().setWidth(AmbiguousWidth::narrow);
    }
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
// awaited: the pass goes out again, fitted to the window as it is now (read
// after a stop too: a change while stopped told the shell that had the
// terminal, not the run). A run continued in the background draws nothing:
// its screen is someone else's.
void redrawPass()
{
    Console& c = theConsole();
    c.screen.buffer().setWindow(windowSize());
    if (::tcgetpgrp(posixTerminal::keyboard()) != ::getpgrp())
        return;
    // A stop the game could not catch (SIGSTOP) left the terminal to the
    // shell, which may have put its own mode on it: the key wait's goes back.
    posixTerminal::applyMode(posixTerminal::currentMode());
    (void)c.screen.buffer().presentPassAgain(escape::clearScreen, escape::length(escape::clearScreen));
}

void measureWidth()
{
    // The frame's stroke from the first column, in the terminal's encoding,
    // then the question: where is the cursor now?
    char probe[16] = "\r";
    char* at = probe + 1;
    if (theConsole().text == LocaleText::utf8)
        at = encodeUtf8(boxDrawing::horizontalStroke, at);
    else
        at = std::copy_n(boxDrawing::horizontalStrokeGbk, 2, at);
    at = std::copy_n(escape::askCursorPosition, escape::length(escape::askCursorPosition), at);
    present(); // the clear first: the measuring character lands on a blank screen
    posixKeyboard::keyboard().askCursorColumn(probe, static_cast<std::size_t>(at - probe), takeWidthAnswer);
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
    char line[128];
    const int length = std::snprintf(
        line, sizeof line, "tavrelin: cannot wait for keys: descriptor %d is beyond select's FD_SETSIZE (%d)\n",
        highest, FD_SETSIZE);
    if (length > 0)
        (void)!::write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
    std::exit(1);
}

LineText lineText(LocaleText text)
{
    switch (text) {
    case LocaleText::utf8: return LineText::utf8;
    case LocaleText::gbk: return LineText::gbk;
    default: return LineText::bytes;
    }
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

namespace console {

void open(const SmallWindowNotice& tooSmall)
{
    openClosedStandardDescriptors();
    Console& c = theConsole();
    c.screenIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    c.screen.attach();
    if (c.screenIsTerminal)
        c.screen.buffer().holdUntilPresent();
    const bool keyboard = posixTerminal::openKeyboard();
    c.inputIsKeyboard = isTheKeyboardsTerminal(STDIN_FILENO);
    // Lines typed at the keyboard the game reads itself, in its own mode, so
    // that the keyboard has one owner: a key typed as the game switches
    // between reading keys and reading lines is then never shown twice or
    // lost, and the keys that edit a line (arrows and the like) are left out
    // of it. From a pipe or a file every byte counts, so that a script keeps
    // its meaning.
    if (c.inputIsKeyboard)
        c.input.buffer().readLinesWith(
            [](char* into, std::size_t room) { return posixKeyboard::keyboard().readLine(into, room); });
    // On a terminal Ctrl+D ends one read, not the input: the game forgets it
    // when a game starts.
    if (::isatty(STDIN_FILENO) == 1)
        c.input.buffer().letTheEndBeForgotten();
    c.input.attach();
    c.screenIsKeyboard = isTheKeyboardsTerminal(STDOUT_FILENO);
    if (c.screenIsKeyboard)
        posixTerminal::leaveLineFeedsToTheGame(); // and the game ends its lines with CR LF
    posixTerminal::installSignalHandlers();
    // A resume wakes the waits for the keyboard, whatever the screen is: they
    // take the game's mode back after a stop the game did not see.
    if (keyboard) {
        posixTerminal::catchRedrawSignals();
        endIfBeyondSelect();
    }
    if (c.screenIsKeyboard) {
        // The picture is the game's: it fits it to the window and puts it back.
        c.screen.buffer().fitPasses(tooSmall);
        posixKeyboard::keyboard().onRedraw(redrawPass);
    }
    c.text = localeText();
    if (c.text == LocaleText::utf8)
        c.screen.buffer().convertTo(TerminalEncoding::utf8); // narrow until the terminal says otherwise
    if (c.text != LocaleText::asStored && c.screenIsTerminal && keyboard)
        c.firstClear.arm(measureWidth);
    if (c.inputIsKeyboard) {
        posixKeyboard::keyboard().followLineRules(posixTerminal::ownLineRules(lineText(c.text)));
        // The keyboard is the game's from here to the end of the run: what
        // the terminal showed in its own mode until now is not shown again.
        posixTerminal::setMode(posixTerminal::lineMode);
        posixKeyboard::keyboard().holdWhatTheTerminalShowed();
        c.screen.buffer().endLinesWithCrLf(c.screenIsKeyboard);
    }
}

void close() { theConsole().giveBack(); }

void startGame()
{
    Console& c = theConsole();
    // Ctrl+D at the prompt started the game as Enter does; the game's win
    // question waits for its line all the same.
    if (c.input.buffer().forgetTheEnd())
        std::cin.clear();
    posixTerminal::setMode(posixTerminal::gameMode);
    posixKeyboard::keyboard().forgetWhatTheTerminalShowed();
    if (c.screenIsKeyboard) {
        c.screen.buffer().endLinesWithCrLf(true); // the game's mode leaves line feeds alone
        // The window as it is now; from here on only its changes are read.
        posixTerminal::dropRedraws();
        c.screen.buffer().forgetPass();
        c.screen.buffer().setWindow(windowSize());
    }
}

void clearScreen()
{
    Console& c = theConsole();
    // Straight into the buffer of the pass it opens, the same bytes in every form.
    if (c.screenIsTerminal)
        c.screen.buffer().beginPass(escape::clearScreen, escape::length(escape::clearScreen));
    else
        c.screen.buffer().beginPass();
    c.firstClear.afterClear();
}

void showPass(const char* question)
{
    // Should the screen take no more, the game still plays on, as present() says.
    (void)theConsole().screen.buffer().presentPass(question);
}

int readKey()
{
    (void)theConsole().screen.buffer().presentPass();
    return posixKeyboard::keyboard().readKey();
}

void endOpenLine()
{
    Console& c = theConsole();
    if (c.screenIsTerminal && c.screen.buffer().lineOpen())
        std::cout << std::endl;
    present();
}

void prepareLineRead()
{
    Console& c = theConsole();
    present();
    // Keys typed ahead (with the winning key, or since) start the line: the
    // line reads take the held bytes first.
    if (c.inputIsKeyboard) {
        posixTerminal::setMode(posixTerminal::lineMode);
        return;
    }
    // The line comes from a pipe or a file: the terminal's own mode is back
    // for the prompt, and keys typed ahead wait for the next game.
    if (posixTerminal::currentMode() != posixTerminal::ownMode) {
        posixKeyboard::keyboard().holdWhatWaits();
        posixTerminal::setMode(posixTerminal::ownMode);
        posixKeyboard::keyboard().takeLateAnswerFromHeldBytes();
    }
    c.screen.buffer().endLinesWithCrLf(false); // the terminal's own mode turns them into CR LF itself
}

} // namespace console
