// A console for flow tests: keys from a script, clears shown as a marker in the output.
#pragma once

#include <deque>

namespace fakeConsole {
inline constexpr char clearMarker[] = "<CLEAR>";
extern std::deque<int> keys; // -1 once they run out
extern int lineReads;
void reset();
} // namespace fakeConsole
