// The hand back of typed-ahead keys: from the held bytes and the keyboard back to the terminal, as typed input.
#include "hand_back.h"

#include <unistd.h>

#include "console/held_bytes.h"
#include "fd_wait.h"
#include "keyboard.h"
#include "terminal.h"
#include "type_into_terminal.h"
#include "width_question.h"

namespace posixKeyboard {

namespace {

using posixTerminal::keyboard;
using posixWait::WaitResult;

// Reads all that waits on the keyboard into the held bytes.
void holdWhatWaits()
{
    HeldBytes& held = heldBytes();
    while (posixWait::waitReadable(keyboard(), 0) == WaitResult::ready) {
        unsigned char bytes[256];
        const ssize_t got = ::read(keyboard(), bytes, sizeof bytes);
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            held.hold(bytes[i]);
    }
}

// Rounds of taking back what slipped in during the switch. A round is a read
// and two mode switches, microseconds long, so a byte slips in round after
// round only while bytes stream in without a pause (a key held down, a
// paste, a program typing into the terminal). The rounds stop there rather
// than chase the stream: the game would hang on for as long as it lasts,
// where all it risks is that one byte reaches the line read on its own.
constexpr int handBackRounds = 8;

} // namespace

void handBackTypedAhead(bool inputIsKeyboard)
{
    // The winning key was a whole key, so the decoder is between keys: what
    // was typed ahead is in the held bytes and on the keyboard. A byte that
    // comes between taking them and the switch to the terminal's own mode is
    // made a line of its own by the switch; such a line is readable at once,
    // where what is typed after the switch waits for Enter. So it is taken
    // back in the game's mode, and handed over with the rest.
    for (int round = 0; keyboard() >= 0; ++round) {
        holdWhatWaits();
        posixTerminal::setMode(posixTerminal::ownMode);
        if (round == handBackRounds || posixWait::waitReadable(keyboard(), 0) != WaitResult::ready)
            break;
        posixTerminal::setMode(posixTerminal::gameMode);
    }
    posixTerminal::setMode(posixTerminal::ownMode);
    takeLateAnswerFromHeldBytes();
    if (!inputIsKeyboard)
        return;
    HeldBytes& held = heldBytes();
    while (!held.empty() && typeIntoTerminal(keyboard(), held.front()))
        held.take();
}

} // namespace posixKeyboard
