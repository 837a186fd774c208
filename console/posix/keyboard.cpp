// Reading the keyboard: bytes from /dev/tty, through the held bytes and the key decoder, to the game's key codes.
#include "keyboard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <sys/select.h>
#include <unistd.h>

#include "console/held_bytes.h"
#include "console/key_decoder.h"
#include "fd_wait.h"
#include "signals.h"
#include "terminal.h"
#include "width_question.h"

namespace posixKeyboard {

namespace {

using posixTerminal::keyboard;
using posixWait::WaitResult;
using Clock = std::chrono::steady_clock;

constexpr int escapeWaitMs = 50;

// What the key reads keep between calls.
struct KeyReads {
    HeldBytes held;
    KeyDecoder decoder;
    KeyQueue decoded;
    int secondCode = -1; // a special key's own code, due on the next key read
    RedrawHandler redraw = nullptr;
};
KeyReads reads;

// Waits until the keyboard has something to read (a key, or its end); the
// picture goes out again meanwhile whenever it is due. A resize or a resume
// wakes the wait through the redraw signals' pipe, so that one that comes
// just before the wait is not missed either.
bool waitForAKey()
{
    for (;;) {
        if (posixTerminal::takeRedraw() && reads.redraw != nullptr)
            reads.redraw();
        switch (posixWait::waitReadable(keyboard(), -1, posixTerminal::redrawWake())) {
        case WaitResult::ready: return true;
        case WaitResult::woken: continue;
        // Beyond select's reach the run never got this far (console::open).
        case WaitResult::beyondSelect:
        case WaitResult::timedOut:
        case WaitResult::failed: return false;
        }
    }
}

// A cursor report is the answer while one is awaited; otherwise it is the key
// that sends the same bytes.
bool takenAsAnswer(const DecodedKey& key)
{
    if (key.prefix != DecodedKey::cursorReport)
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
        reads.secondCode = keycode::unnamed;
        return keycode::prefixFunction;
    }
    reads.secondCode = key.code;
    return key.prefix;
}

} // namespace

void onRedraw(RedrawHandler handler) { reads.redraw = handler; }

HeldBytes& heldBytes() { return reads.held; }

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// What the terminal holds is read at once, so that keys typed ahead cost no
// read (and no mode switch) of their own: they wait in the held bytes.
int readKeyboardByte(unsigned char& byte, int timeoutMs)
{
    HeldBytes& held = reads.held;
    if (held.empty()) {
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
                if (waited != WaitResult::ready)
                    return -1;
            }
            // Less than all the room: the width question may put its keys back in front.
            const ssize_t got = ::read(keyboard(), held.readSpace(), HeldBytes::readRoom());
            if (got >= 0 || errno != EINTR)
                posixTerminal::takeStopsBack(); // the terminal let the read through
            if (got > 0) {
                held.haveRead(static_cast<std::size_t>(got));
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
    byte = held.take();
    return 1;
}

void holdWhatWaits()
{
    while (posixWait::waitReadable(keyboard(), 0) == WaitResult::ready) {
        unsigned char bytes[256];
        const ssize_t got = ::read(keyboard(), bytes, sizeof bytes);
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            reads.held.hold(bytes[i]);
    }
}

int readKey()
{
    if (reads.secondCode >= 0) {
        const int code = reads.secondCode; // no wait for the rest of a special key
        reads.secondCode = -1;
        return code;
    }
    for (;;) {
        if (reads.decoded.empty()) {
            if (keyboard() < 0)
                return -1;
            // Ctrl+C is a key only while the game waits for one: keys read
            // already were typed ahead and take no wait, and no switch.
            while (reads.decoded.empty()) {
                if (reads.held.empty())
                    posixTerminal::setMode(posixTerminal::keyWaitMode);
                unsigned char byte = 0;
                const int got = readKeyboardByte(byte, reads.decoder.pending() ? escapeWaitMs : -1);
                if (got < 0)
                    break;
                if (got == 0)
                    reads.decoder.timeout(reads.decoded);
                else
                    reads.decoder.feed(byte, reads.decoded);
            }
            posixTerminal::setMode(posixTerminal::gameMode);
            if (reads.decoded.empty())
                return -1;
        }
        const DecodedKey key = reads.decoded.pop();
        if (!takenAsAnswer(key))
            return codeOf(key);
    }
}

} // namespace posixKeyboard
