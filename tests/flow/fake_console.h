// A console for flow tests: keys from a script, clears shown as a marker in the output.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace fakeConsole {
inline constexpr char clearMarker[] = "<CLEAR>";
extern std::deque<int> keys; // -1 once they run out
extern int lineReads;
// What the flow asked of the console, in order: "line", "game", "clear",
// "key", "shown" (a pass without a key), "end line".
extern std::vector<std::string> calls;
// The question the last "shown" pass was told would follow it.
extern std::string questionUnderPass;
void reset();
} // namespace fakeConsole
