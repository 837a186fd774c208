// What each platform carries out for the console's core (console/core.cpp), in a folder of its own, chosen at link
// time.
#pragma once

#include <cstddef>

#include "console/input/key_press.h"
#include "console/output/screen_buffer.h"
#include "console/output/window_fit.h"
#include "console/text_encoding.h"

// The core decides what is presented when and how a pass is fitted; a
// backend only opens and gives back the platform's console, writes the bytes
// it is handed as they are, and answers the core's questions. It never calls
// up into the core: what it needs, the screen buffer, it is handed when it
// opens, and what the core must act on (a window that changed while a key is
// awaited) it returns.
namespace backend {

// What the platform found when it opened.
struct Found {
    // Standard output is a screen (a terminal, a console): passes are held
    // until presented, cleared, and an open line ended before the run says
    // something on standard error.
    bool screen = false;
    // The screen is the keyboard's own: passes are fitted to its window, and
    // put back when it changes while a key is awaited.
    bool picture = false;
    // What the screen reads: UTF-8, converted; GBK, the bytes as stored; other,
    // the bytes as stored and nothing asked.
    TextEncoding text = TextEncoding::other;
    // Whether the platform can ask the screen how wide it draws the frame.
    bool widthAskable = false;
    // The bytes that clear the screen, at the head of the pass they begin;
    // none where the platform blanks it itself (clear).
    const char* clearBytes = "";
    std::size_t clearSize = 0;
};

// Opens the platform's console: the keyboard, the modes, the handlers that
// give it back if the run is killed, standard input where the platform reads
// it itself. `screen` is standard output's buffer, which the platform may set
// up (line ends) and which a late width answer goes to.
Found open(ScreenBuffer& screen);
// Gives back what open changed. Safe to call more than once.
void close();

// The two writers of standard output's buffer: the game's bytes as stored,
// and the converter's UTF-8. Each writes all it is given as it is, or fails.
bool writeStored(const char* data, std::size_t size);
bool writeConverted(const char* data, std::size_t size);

// Where no clear bytes were found: the next bytes written open a blank screen.
void clear();
// Asks the screen how wide it draws the frame, on the first blank screen; the
// answer goes to the screen buffer (takeWidthAnswer, console/output/width_answer.h),
// now or, where the platform allows, later.
void askWidth();
// The window's size as the platform saw it last; unknown when it cannot say.
WindowSize windowSize();
// Whether a pass may be put back on the screen now (the run is in the
// foreground), the platform's modes made right for it.
bool mayRedraw();

// What a key read gave: a press, a window that changed while the read waited
// (the core puts the pass back and reads again, the wait's mode still on), or
// a keyboard that is gone.
struct KeyRead {
    enum Kind { press, windowChanged, gone };
    Kind kind = gone;
    KeyPress codes; // for a press: at least one code
};
KeyRead readKey();

// A game starts: the game's mode. True where an end of input typed at the
// prompt was forgotten, so that standard input reads on.
bool startGame();
// A line is read next: the line reads' mode. `pressesAhead` whole presses
// were read and not played (a key held down with the winning one): the
// platform hands them to the line where the line reads do not take them already.
void prepareLineRead(unsigned pressesAhead);

} // namespace backend
