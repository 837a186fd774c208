// The console on POSIX terminals: standard output's buffer, the locale, and the run's one owner.
#include "console/console.h"

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>

#include <langinfo.h>
#include <unistd.h>

#include "console/first_clear.h"
#include "console/screen_buffer.h"
#include "keyboard.h"
#include "screen_write.h"
#include "terminal.h"

namespace {


// The locale's codeset, as the C library reads LC_ALL, LC_CTYPE and LANG.
bool localeIsUtf8()
{
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr)
        utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

// The one owner of what a run changes: standard output's buffer and the
// terminal's mode. Its destructor gives both back on every way out,
// std::exit included; signals are covered by the handlers.
struct Console {
    ScreenOutput screen{writeToScreen, writeToScreen};
    bool screenIsTerminal = false;
    FirstClearMeasurement width;

    ~Console() { giveBack(); }

    void giveBack()
    {
        screen.release();
        posixTerminal::setMode(posixTerminal::ownMode);
    }
};

Console& theConsole()
{
    static Console instance;
    return instance;
}

} // namespace

namespace console {

void open()
{
    Console& c = theConsole();
    c.screenIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    c.screen.attach();
    const bool keyboard = posixTerminal::openKeyboard();
    posixTerminal::installSignalHandlers();
    if (localeIsUtf8()) {
        c.screen.buffer().convertToUtf8();
        if (c.screenIsTerminal && keyboard)
            c.width.arm(c.screen.buffer().converter(), posixKeyboard::measureAmbiguousWidth);
    }
}

void close() { theConsole().giveBack(); }

void clearScreen()
{
    Console& c = theConsole();
    if (c.screenIsTerminal)
        std::cout << "\x1b[H\x1b[2J\x1b[3J";
    std::cout.flush();
    c.width.afterClear();
}

int readKey()
{
    std::cout.flush();
    return posixKeyboard::readKey();
}

void prepareLineRead()
{
    std::cout.flush();
    posixTerminal::setMode(posixTerminal::ownMode);
}

} // namespace console
