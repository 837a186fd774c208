// The fake console behind the flow tests.
#include "fake_console.h"

#include <iostream>

#include "console/console.h"

namespace fakeConsole {
std::deque<int> keys;
int lineReads = 0;
void reset()
{
    keys.clear();
    lineReads = 0;
}
} // namespace fakeConsole

namespace console {
void open() {}
void close() { std::cout.flush(); }
void clearScreen() { std::cout << fakeConsole::clearMarker; }
int readKey()
{
    if (fakeConsole::keys.empty())
        return -1;
    const int code = fakeConsole::keys.front();
    fakeConsole::keys.pop_front();
    return code;
}
void prepareLineRead() { ++fakeConsole::lineReads; }
} // namespace console
