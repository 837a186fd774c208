// The fake console behind the flow tests.
#include "fake_console.h"

#include <iostream>

#include "console/console.h"

namespace fakeConsole {
std::deque<int> keys;
int lineReads = 0;
std::vector<std::string> calls;
std::string questionUnderPass;
// These globals outlive a test, so the fixture's SetUp calls this to keep one test's leftovers out
// of the next.
void reset()
{
    keys.clear();
    lineReads = 0;
    calls.clear();
    questionUnderPass.clear();
}
} // namespace fakeConsole

namespace console {
void open(const SmallWindowNotice&) {}
void close() { std::cout.flush(); }
void startGame() { fakeConsole::calls.push_back("game"); }
void clearScreen()
{
    fakeConsole::calls.push_back("clear");
    // Goes through std::cout so the marker keeps its place in the text the tests compare.
    std::cout << fakeConsole::clearMarker;
}
void showPass(const char* question)
{
    fakeConsole::calls.push_back("shown");
    // Copied into a std::string, so question must not be null.
    fakeConsole::questionUnderPass = question;
}
int readKey()
{
    // Recorded before the script is checked, so a read that gives -1 is listed too.
    fakeConsole::calls.push_back("key");
    if (fakeConsole::keys.empty())
        return -1;
    const int code = fakeConsole::keys.front();
    fakeConsole::keys.pop_front();
    return code;
}
void endOpenLine() { fakeConsole::calls.push_back("end line"); }
void prepareLineRead()
{
    fakeConsole::calls.push_back("line");
    ++fakeConsole::lineReads;
}
} // namespace console
