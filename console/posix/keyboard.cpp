// Reading the keyboard: bytes from /dev/tty through the key decoder, the cursor question, typed-ahead keys.
#include "keyboard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/select.h>
#include <unistd.h>

#include "console/cursor_report.h"
#include "console/escape_sequences.h"
#include "console/key_decoder.h"
#include "fd_wait.h"
#include "screen_write.h"
#include "terminal.h"
#include "type_into_terminal.h"

namespace posixKeyboard {

namespace {

using posixTerminal::keyboard;
using posixWait::WaitResult;
using Clock = std::chrono::steady_clock;

constexpr int escapeWaitMs = 50;

KeyDecoder decoder;
KeyQueue decodedKeys;
int secondCode = -1; // a special key's own code, due on the next key read

// Key bytes read but not yet decoded: those that arrived while the terminal
// was being measured, and those kept from a win question. They come before
// anything still waiting on the keyboard. Room for all that the kernel holds
// for a terminal (4 KiB) and what the width probe puts back in front of it.
constexpr std::size_t probeBytes = 64;
unsigned char heldBytes[4096 + probeBytes];
std::size_t heldStart = 0;
std::size_t heldEnd = 0;

void hold(unsigned char byte)
{
    if (heldEnd == sizeof heldBytes && heldStart > 0) {
        std::memmove(heldBytes, heldBytes + heldStart, heldEnd - heldStart);
        heldEnd -= heldStart;
        heldStart = 0;
    }
    if (heldEnd < sizeof heldBytes)
        heldBytes[heldEnd++] = byte;
}

// Puts bytes back in front of those held, as if they had not been read yet.
void holdInFront(const unsigned char* bytes, std::size_t count)
{
    if (count > heldStart) {
        const std::size_t pending = heldEnd - heldStart;
        const std::size_t kept = pending < sizeof heldBytes - count ? pending : sizeof heldBytes - count;
        std::memmove(heldBytes + count, heldBytes + heldStart, kept);
        heldStart = count;
        heldEnd = count + kept;
    }
    heldStart -= count;
    std::memcpy(heldBytes + heldStart, bytes, count);
}

// A late answer to the cursor question counts until this moment.
ColumnHandler lateAnswer = nullptr;
Clock::time_point lateAnswerUntil;
constexpr auto lateAnswerWindow = std::chrono::seconds(2);

// The late answer's handler while its window is open, handed out once: the
// first report is the answer, and after it, or after the window, none is.
ColumnHandler claimLateAnswer()
{
    const ColumnHandler handler = lateAnswer;
    lateAnswer = nullptr;
    return Clock::now() > lateAnswerUntil ? nullptr : handler;
}

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

RedrawHandler redrawHandler = nullptr;

// select cannot watch a descriptor at or above FD_SETSIZE (a parent that left
// a thousand open): the run cannot wait for a key, and says why, once, in the
// terminal's own mode, before it ends as without a keyboard.
void sayBeyondSelect()
{
    static bool said = false;
    if (said)
        return;
    said = true;
    posixTerminal::setMode(posixTerminal::ownMode);
    const int highest = std::max(keyboard(), posixTerminal::redrawWake());
    char line[128];
    const int length = std::snprintf(
        line, sizeof line, "tavrelin: cannot wait for keys: descriptor %d is beyond select's FD_SETSIZE (%d)\n",
        highest, FD_SETSIZE);
    if (length > 0)
        (void)!::write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
}

// Waits until the keyboard has something to read (a key, or its end); the
// picture goes out again meanwhile whenever it is due. A resize or a resume
// wakes the wait through the redraw signals' pipe, so that one that comes
// just before the wait is not missed either.
bool waitForAKey()
{
    for (;;) {
        if (posixTerminal::takeRedraw() && redrawHandler != nullptr)
            redrawHandler();
        switch (posixWait::waitReadable(keyboard(), -1, posixTerminal::redrawWake())) {
        case WaitResult::ready: return true;
        case WaitResult::woken: continue;
        case WaitResult::beyondSelect: sayBeyondSelect(); return false;
        case WaitResult::timedOut:
        case WaitResult::failed: return false;
        }
    }
}

// Reads one byte, waiting at most timeoutMs (forever when negative).
// 1: a byte; 0: the wait ran out; -1: the keyboard failed or was hung up.
// What the terminal holds is read at once, so that keys typed ahead cost no
// read (and no mode switch) of their own: they wait in the held bytes.
int readKeyboardByte(unsigned char& byte, int timeoutMs)
{
    if (heldStart == heldEnd) {
        heldStart = heldEnd = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            if (timeoutMs < 0) {
                if (!waitForAKey())
                    return -1;
            } else {
                // The wait outlasts signals by itself; a read cut short waits out only what is left.
                const WaitResult waited = posixWait::waitReadable(keyboard(), msUntil(deadline));
                if (waited == WaitResult::timedOut)
                    return 0;
                if (waited == WaitResult::beyondSelect)
                    sayBeyondSelect();
                if (waited != WaitResult::ready)
                    return -1;
            }
            // Less than all the room: the probe may put its keys back in front.
            const ssize_t got = ::read(keyboard(), heldBytes, sizeof heldBytes - probeBytes);
            if (got > 0) {
                heldEnd = static_cast<std::size_t>(got);
                break;
            }
            // The keyboard does not block: another reader of the terminal (the
            // shell, as the game is brought back to the foreground) may have
            // taken what the wait saw, and the game waits again, redraws
            // included, rather than block in the read.
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            return -1;
        }
    }
    byte = heldBytes[heldStart++];
    return 1;
}

// A cursor report is the answer while one is awaited; otherwise it is the key
// that sends the same bytes.
bool takenAsAnswer(const DecodedKey& key)
{
    if (key.prefix != DecodedKey::cursorReport || lateAnswer == nullptr)
        return false;
    const ColumnHandler handler = claimLateAnswer();
    if (handler == nullptr)
        return false;
    handler(key.code);
    return true;
}

// A special key gives its prefix now and keeps its own code for the next read.
int codeOf(const DecodedKey& key)
{
    if (key.prefix == DecodedKey::noPrefix)
        return key.code;
    if (key.prefix == DecodedKey::cursorReport) {
        secondCode = keycode::unnamed;
        return keycode::prefixFunction;
    }
    secondCode = key.code;
    return key.prefix;
}

} // namespace

void onRedraw(RedrawHandler handler) { redrawHandler = handler; }

int readKey()
{
    if (secondCode >= 0) {
        const int code = secondCode; // no wait for the rest of a special key
        secondCode = -1;
        return code;
    }
    for (;;) {
        if (decodedKeys.empty()) {
            if (keyboard() < 0)
                return -1;
            // Ctrl+C is a key only while the game waits for one: keys read
            // already were typed ahead and take no wait, and no switch.
            while (decodedKeys.empty()) {
                if (heldStart == heldEnd)
                    posixTerminal::setMode(posixTerminal::keyWaitMode);
                unsigned char byte = 0;
                const int got = readKeyboardByte(byte, decoder.pending() ? escapeWaitMs : -1);
                if (got < 0)
                    break;
                if (got == 0)
                    decoder.timeout(decodedKeys);
                else
                    decoder.feed(byte, decodedKeys);
            }
            posixTerminal::setMode(posixTerminal::gameMode);
            if (decodedKeys.empty())
                return -1;
        }
        const DecodedKey key = decodedKeys.pop();
        if (!takenAsAnswer(key))
            return codeOf(key);
    }
}

// How long the first board waits for the answer; slower answers still count,
// for the boards after it.
constexpr int cursorReportWaitMs = 100;

void askCursorColumn(const char* probe, std::size_t size, ColumnHandler onAnswer)
{
    // A screen that takes no output shows no board either; the wait below
    // then simply runs out.
    (void)writeToScreen(probe, size);
    const auto asked = Clock::now();

    unsigned char answer[probeBytes];
    std::size_t got = 0;
    CursorReport report;
    const auto deadline = asked + std::chrono::milliseconds(cursorReportWaitMs);
    while (got < sizeof answer && !report.found) {
        const int left = msUntil(deadline);
        if (left <= 0 || readKeyboardByte(answer[got], left) != 1)
            break;
        report = findCursorReport(answer, ++got);
    }
    (void)writeToScreen(escape::wipeLine, escape::length(escape::wipeLine));

    // Everything but the report is key presses, due before anything read after them.
    unsigned char keys[sizeof answer];
    std::size_t keyCount = 0;
    for (std::size_t i = 0; i < got; ++i)
        if (!report.found || i < report.start || i >= report.start + report.length)
            keys[keyCount++] = answer[i];
    holdInFront(keys, keyCount);
    if (report.found) {
        onAnswer(report.column);
    } else {
        lateAnswer = onAnswer;
        lateAnswerUntil = asked + lateAnswerWindow;
    }
}

namespace {

// Reads all that waits on the keyboard into the held bytes.
void holdWhatWaits()
{
    while (posixWait::waitReadable(keyboard(), 0) == WaitResult::ready) {
        unsigned char bytes[256];
        const ssize_t got = ::read(keyboard(), bytes, sizeof bytes);
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            hold(bytes[i]);
    }
}

// A late answer to the cursor question among the held bytes is taken, not
// handed to the win question's line. The question closes the window: an
// answer later still would be typed into the line like any key.
void takeLateAnswerFromHeldBytes()
{
    if (lateAnswer == nullptr)
        return;
    const CursorReport report = findCursorReport(heldBytes + heldStart, heldEnd - heldStart);
    const ColumnHandler handler = claimLateAnswer();
    if (!report.found || handler == nullptr)
        return;
    unsigned char* at = heldBytes + heldStart + report.start;
    std::memmove(at, at + report.length, heldEnd - heldStart - report.start - report.length);
    heldEnd -= report.length;
    handler(report.column);
}

} // namespace

void handBackTypedAhead(bool inputIsKeyboard)
{
    // The winning key was a whole key, so the decoder is between keys: what
    // was typed ahead is in the held bytes and on the keyboard. A byte that
    // comes between taking them and the switch to the terminal's own mode is
    // made a line of its own by the switch; such a line is readable at once,
    // where what is typed after the switch waits for Enter. So it is taken
    // back in the game's mode, and handed over with the rest.
    for (int attempt = 0; keyboard() >= 0; ++attempt) {
        holdWhatWaits();
        posixTerminal::setMode(posixTerminal::ownMode);
        if (attempt == 8 || posixWait::waitReadable(keyboard(), 0) != WaitResult::ready)
            break;
        posixTerminal::setMode(posixTerminal::gameMode);
    }
    posixTerminal::setMode(posixTerminal::ownMode);
    takeLateAnswerFromHeldBytes();
    if (!inputIsKeyboard)
        return;
    while (heldStart < heldEnd && typeIntoTerminal(keyboard(), heldBytes[heldStart]))
        ++heldStart;
}

} // namespace posixKeyboard
