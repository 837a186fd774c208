// The key reads: bytes from /dev/tty, through the held bytes and the key decoder, to the game's key codes.
#include "keyboard.h"

#include <chrono>

#include "fd_wait.h"
#include "signals.h"
#include "terminal.h"

namespace posixKeyboard {

using posixWait::ReadResult;
using posixWait::WaitResult;

int Keyboard::fd() { return posixTerminal::keyboard(); }

int Keyboard::msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the keyboard has something to read (a key, or its end): 1;
// -1 when it cannot wait. Where the picture is the game's, it ends the wait
// when the picture is due again (redrawDue), for the core to draw it. A
// resize or a resume wakes the wait through the redraw signals' pipe, so
// that one that comes just before the wait is not missed either.
int Keyboard::waitForAKey()
{
    for (;;) {
        if (posixTerminal::takeRedraw()) {
            if (keys_.redraws)
                return redrawDue;
            posixTerminal::takeModeBack(); // the screen is not this terminal: nothing to draw
        }
        switch (posixWait::waitReadable(fd(), -1, posixTerminal::redrawWake())) {
        case WaitResult::ready: return 1;
        case WaitResult::woken: continue;
        // Beyond select's reach the run never got this far (backend::open).
        case WaitResult::beyondSelect:
        case WaitResult::timedOut:
        case WaitResult::failed: return -1;
        }
    }
}

// A cursor report is the answer while one is awaited; otherwise it is the key
// that sends the same bytes.
bool Keyboard::takenAsAnswer(const DecodedKey& key)
{
    if (key.prefix != DecodedKey::cursorReport)
        return false;
    const ColumnHandler handler = claimLateAnswer();
    if (handler == nullptr)
        return false;
    handler(key.code);
    return true;
}

namespace {

// A key's codes: a byte, or a special key's prefix and its own code (a
// cursor report that is no answer: the key that sends the same bytes).
KeyPress codesOf(const DecodedKey& key)
{
    KeyPress press;
    press.presses = 1;
    if (key.prefix == DecodedKey::noPrefix) {
        press.codes[press.count++] = static_cast<unsigned char>(key.code);
    } else if (key.prefix == DecodedKey::cursorReport) {
        press.codes[press.count++] = keycode::prefixFunction;
        press.codes[press.count++] = keycode::unnamed;
    } else {
        press.codes[press.count++] = static_cast<unsigned char>(key.prefix);
        press.codes[press.count++] = static_cast<unsigned char>(key.code);
    }
    return press;
}

} // namespace

// What the terminal holds is read at once, so that keys typed ahead cost no
// read (and no mode switch) of their own: they wait in the held bytes.
int Keyboard::readByte(unsigned char& byte, int timeoutMs)
{
    if (held_.empty()) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            if (timeoutMs < 0) {
                const int waited = waitForAKey();
                if (waited != 1)
                    return waited;
            } else {
                // The wait outlasts signals by itself; a read cut short waits out only what is left.
                const WaitResult waited = posixWait::waitReadable(fd(), msUntil(deadline));
                if (waited == WaitResult::timedOut)
                    return 0;
                if (waited != WaitResult::ready)
                    return -1;
            }
            // Less than all the room: the width question may put its keys back in front.
            std::size_t got = 0;
            const ReadResult read = posixWait::readOnce(fd(), held_.readSpace(), HeldBytes::readRoom(), got);
            if (read != ReadResult::interrupted)
                posixTerminal::takeStopsBack(); // the terminal let the read through
            if (read == ReadResult::bytes) {
                held_.haveRead(got);
                break;
            }
            // The keyboard does not block: another reader of the terminal (the
            // shell, as the game is brought back to the foreground) may have
            // taken what the wait saw, and the game waits again, redraws
            // included, rather than block in the read.
            if (read == ReadResult::interrupted || read == ReadResult::nothingYet)
                continue;
            return -1;
        }
    }
    byte = held_.take();
    return 1;
}

// The keyboard does not block: a read finds what waits, or nothing. No wait
// before it, so that as little time as can be passes between a switch of
// modes and what it finds.
void Keyboard::holdWhatWaits()
{
    for (;;) {
        unsigned char bytes[256];
        std::size_t got = 0;
        if (posixWait::readOnce(fd(), bytes, sizeof bytes, got) != ReadResult::bytes)
            return;
        for (std::size_t i = 0; i < got; ++i)
            held_.hold(bytes[i]);
    }
}

backend::KeyRead Keyboard::readKey()
{
    using backend::KeyRead;
    for (;;) {
        if (keys_.decoded.empty()) {
            if (fd() < 0)
                return {};
            // Ctrl+C is a key only while the game waits for one: keys read
            // already were typed ahead and take no wait, and no switch.
            while (keys_.decoded.empty()) {
                if (held_.empty())
                    posixTerminal::setMode(posixTerminal::keyWaitMode);
                unsigned char byte = 0;
                const int got = readByte(byte, keys_.decoder.pending() ? escapeWaitMs : -1);
                if (got == redrawDue)
                    return {KeyRead::windowChanged, {}};
                if (got < 0)
                    break;
                if (got == 0)
                    keys_.decoder.timeout(keys_.decoded);
                else
                    keys_.decoder.feed(byte, keys_.decoded);
            }
            posixTerminal::setMode(posixTerminal::gameMode);
            if (keys_.decoded.empty())
                return {};
        }
        const DecodedKey key = keys_.decoded.pop();
        if (!takenAsAnswer(key))
            return {KeyRead::press, codesOf(key)};
    }
}

} // namespace posixKeyboard
