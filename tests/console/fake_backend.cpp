// The fake backend: records each call of the core, answers from the script.
#include "fake_backend.h"

namespace fakeBackend {

// Calls from the core are answered from globals that a test sets beforehand, and those whose order
// matters add an entry to one shared log. Key reads use up their script from the front and may
// change the window on the way. windowSize and mayRedraw leave no entry, so asking them does not
// disturb an expected order.
backend::Found found;
WindowSize window;
std::deque<Read> reads;
bool redrawAllowed = true;
bool endForgotten = false;
std::vector<std::string> calls;

std::vector<std::string> writes()
{
    std::vector<std::string> out;
    // rfind from position 0 can match only at the start; substr(6) then drops the prefix's six
    // characters.
    for (const std::string& entry : calls)
        if (entry.rfind("write:", 0) == 0)
            out.push_back(entry.substr(6));
    return out;
}

void reset()
{
    found = {};
    window = {};
    reads.clear();
    redrawAllowed = true;
    endForgotten = false;
    calls.clear();
}

} // namespace fakeBackend

namespace backend {

using namespace fakeBackend;

Found open(ScreenBuffer&)
{
    calls.push_back("open");
    return found;
}

void close() { calls.push_back("close"); }

bool writeStored(const char* data, std::size_t size)
{
    calls.push_back("write:" + std::string(data, size));
    return true;
}

// Converts nothing, so tests compare the bytes as handed over.
bool writeConverted(const char* data, std::size_t size) { return writeStored(data, size); }

void clear() { calls.push_back("clear"); }
void askWidth() { calls.push_back("ask width"); }
WindowSize windowSize() { return fakeBackend::window; }
bool mayRedraw() { return redrawAllowed; }

KeyRead readKey()
{
    calls.push_back("key read");
    // A default KeyRead, which the core turns into -1.
    if (reads.empty())
        return {};
    const Read next = reads.front();
    reads.pop_front();
    if (next.read.kind == KeyRead::windowChanged)
        fakeBackend::window = next.window;
    return next.read;
}

bool startGame()
{
    calls.push_back("game");
    return endForgotten;
}

void prepareLineRead(unsigned pressesAhead) { calls.push_back("line read:" + std::to_string(pressesAhead)); }

} // namespace backend
