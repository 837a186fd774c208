// Reading the keyboard: bytes from /dev/tty through the key decoder, and the width probe.
#include "keyboard.h"

#include <cerrno>
#include <chrono>
#include <cstddef>

#include <poll.h>
#include <unistd.h>

#include "console/cursor_report.h"
#include "console/key_decoder.h"
#include "screen_write.h"
#include "terminal.h"

namespace posixKeyboard {

namespace {

using posixTerminal::keyboard;
using Clock = std::chrono::steady_clock;

constexpr int escapeWaitMs = 50;

KeyDecoder decoder;
KeyQueue decodedKeys;
int secondCode = -1; // a special key's own code, due on the next key read

// Keys that arrived while the terminal was being measured, kept for the key reads.
unsigned char typedAhead[64];
std::size_t typedAheadStart = 0;
std::size_t typedAheadEnd = 0;

void keepTypedAhead(unsigned char byte)
{
    if (typedAheadStart == typedAheadEnd)
        typedAheadStart = typedAheadEnd = 0;
    if (typedAheadEnd < sizeof typedAhead)
        typedAhead[typedAheadEnd++] = byte;
}

// The next code of the decoded keys: a special key gives its prefix now and
// keeps its own code for the next read.
int nextCode()
{
    const DecodedKey key = decodedKeys.pop();
    if (key.prefix == DecodedKey::noPrefix)
        return key.code;
    secondCode = key.code;
    return key.prefix;
}

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads one byte, waiting at most timeoutMs (forever when negative).
// 1: a byte; 0: the wait ran out; -1: the keyboard failed or was hung up.
int readKeyboardByte(unsigned char& byte, int timeoutMs)
{
    if (typedAheadStart < typedAheadEnd) {
        byte = typedAhead[typedAheadStart++];
        return 1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (timeoutMs >= 0) {
            // A signal (a resumed suspend) cuts the wait short: wait out only what is left.
            pollfd ready{keyboard(), POLLIN, 0};
            const int polled = ::poll(&ready, 1, msUntil(deadline));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled == 0)
                return 0;
            if (polled < 0)
                return -1;
        }
        const ssize_t got = ::read(keyboard(), &byte, 1);
        if (got == 1)
            return 1;
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}


} // namespace

int readKey()
{
    if (secondCode >= 0) {
        const int code = secondCode; // no wait for the rest of a special key
        secondCode = -1;
        return code;
    }
    if (!decodedKeys.empty())
        return nextCode();
    if (keyboard() < 0)
        return -1;

    posixTerminal::setMode(posixTerminal::keyWaitMode);
    while (decodedKeys.empty()) {
        unsigned char byte = 0;
        const int got = readKeyboardByte(byte, decoder.pending() ? escapeWaitMs : -1);
        if (got < 0)
            break;
        if (got == 0)
            decoder.timeout(decodedKeys);
        else
            decoder.feed(byte, decodedKeys);
    }
    posixTerminal::setMode(posixTerminal::betweenKeysMode);
    return decodedKeys.empty() ? -1 : nextCode();
}

// Asked rather than guessed: write one ambiguous character, ask where the
// cursor went (ESC [ 6 n), and wipe it. The answer comes in as input, between
// key presses that may arrive meanwhile.
constexpr int cursorReportWaitMs = 100;

AmbiguousWidth measureAmbiguousWidth()
{
    static const char probe[] = "\r\xE2\x94\x80\x1b[6n"; // ─ from the first column
    static const char wipe[] = "\r\x1b[K";
    posixTerminal::setMode(posixTerminal::keyWaitMode);
    // A screen that takes no output shows no board either; the wait below
    // then simply runs out and the board is drawn narrow.
    (void)writeToScreen(probe, sizeof probe - 1);

    unsigned char answer[sizeof typedAhead];
    std::size_t got = 0;
    CursorReport report;
    const auto deadline = Clock::now() + std::chrono::milliseconds(cursorReportWaitMs);
    while (got < sizeof answer && !report.found) {
        const int left = msUntil(deadline);
        if (left <= 0 || readKeyboardByte(answer[got], left) != 1)
            break;
        report = findCursorReport(answer, ++got);
    }
    (void)writeToScreen(wipe, sizeof wipe - 1);
    posixTerminal::setMode(posixTerminal::betweenKeysMode);

    // Everything but the report is key presses.
    for (std::size_t i = 0; i < got; ++i)
        if (!report.found || i < report.start || i >= report.start + report.length)
            keepTypedAhead(answer[i]);
    return report.found && report.column == 3 ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
}

} // namespace posixKeyboard
