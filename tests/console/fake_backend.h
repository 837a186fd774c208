// A backend for the console core's tests: what the core hands it, in order, and scripted answers.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/backend.h"

namespace fakeBackend {

// One answer of a key read; for a change of the window, the window the
// platform sees from then on.
struct Read {
    backend::KeyRead read;
    WindowSize window;
};

// What open finds.
extern backend::Found found;
// The window the platform sees.
extern WindowSize window;
// The key reads' answers, in order; gone once they run out.
extern std::deque<Read> reads;
// What mayRedraw answers.
extern bool redrawAllowed;
// What startGame answers: an end of input typed at the prompt was forgotten.
extern bool endForgotten;
// What the core asked of the backend, in order: "open", "close",
// "write:<bytes>" (either writer), "clear", "ask width", "key read",
// "game", "line read:<presses ahead>".
extern std::vector<std::string> calls;

// The "write:" entries alone, their bytes.
std::vector<std::string> writes();
void reset();

} // namespace fakeBackend
