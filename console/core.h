// The console's core: console.h carried out once, over the platform's backend (console/backend.h).
#pragma once

#include "console/backend.h"
#include "console/input/key_press.h"
#include "console/output/screen_buffer.h"
#include "console/output/window_fit.h"

// The order of every call, for every platform: what is presented when, the
// hold, the fitting, the question under the last pass, the open line's end,
// the codes of a press handed out one a read. console.h's calls go to one of
// these; the tests make their own over a fake backend.
class ConsoleCore {
public:
    ConsoleCore() = default;
    ConsoleCore(const ConsoleCore&) = delete;
    ConsoleCore& operator=(const ConsoleCore&) = delete;

    void open(const SmallWindowNotice& tooSmall);
    void close();
    void startGame();
    void clearScreen();
    void showPass(const char* question);
    int readKey();
    void endOpenLine();
    void prepareLineRead();

private:
    // What was written goes on the screen. Should the screen take no more,
    // the game still plays on until its keyboard goes too; there is no one
    // to tell.
    void present() { (void)screen_.buffer().present(); }
    // The window changed while a key is awaited: the pass again, fitted to it.
    void redrawPass();

    // Standard output, through the game's buffer from open to close; its
    // destructor gives it back on every way out, std::exit included (the
    // backend gives back its own).
    ScreenOutput screen_{std::cout, backend::writeStored, backend::writeConverted};
    backend::Found found_;
    bool widthDue_ = false; // the width is asked at the next clear, the run's first
    PendingCodes pending_;
};
