// Fuzzes the translation of the Windows console's key events with any events at all.
// Input: a byte choosing the code page (even: UTF-8, odd: ASCII only), then
// seven bytes an event: its flags (bit 0 pressed), its repeat count, its
// virtual key, its character (two bytes, low first) and its control key state
// (two bytes, low first).
// Properties: a release gives nothing; a press gives one to four codes, each a
// byte, as often as its repeat count says (once for 0); a special key is a
// prefix 0 or 224 and a code that is no move letter; Alt without Ctrl never
// gives a character; a move letter only ever comes from that letter typed, on
// its own; a held half is always a first half; the pending codes hand out
// exactly the codes of the presses taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/input/key_event.h"
#include "support/code_pages.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isMoveLetter(int code) { return code == 'i' || code == 'k' || code == 'j' || code == 'l'; }

bool isSpecial(unsigned key)
{
    return (key >= virtualKey::pageUp && key <= virtualKey::down) || key == virtualKey::insert ||
        key == virtualKey::del || (key >= virtualKey::f1 && key <= virtualKey::f12);
}

void checkPress(const KeyEvent& event, const KeyPress& press)
{
    if (!event.pressed) {
        check(press.count == 0);
        return;
    }
    check(press.count <= 4);
    if (press.count == 0)
        return;
    check(press.presses == (event.repeat == 0 ? 1 : event.repeat));
    const unsigned long alt = keyState::leftAlt | keyState::rightAlt;
    const unsigned long ctrl = keyState::leftCtrl | keyState::rightCtrl;
    if (isSpecial(event.virtualKey) || ((event.modifiers & alt) != 0 && (event.modifiers & ctrl) == 0)) {
        check(press.count == 2);
        check(press.codes[0] == 0 || press.codes[0] == 224);
        check(!isMoveLetter(press.codes[1]));
    }
    for (std::size_t i = 0; i < press.count; ++i)
        if (isMoveLetter(press.codes[i]))
            check(press.count == 1 && event.character == press.codes[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const CharacterEncoder encode = data[0] % 2 == 0 ? inUtf8 : inAscii;
    char16_t heldHalf = 0;
    PendingCodes pending;
    for (std::size_t at = 1; at + 7 <= size; at += 7) {
        const std::uint8_t* e = data + at;
        KeyEvent event;
        event.pressed = (e[0] & 1) != 0;
        event.repeat = e[1];
        event.virtualKey = e[2];
        event.character = static_cast<char16_t>(e[3] | e[4] << 8);
        event.modifiers = static_cast<unsigned long>(e[5] | e[6] << 8);
        const KeyPress press = translateKeyEvent(event, heldHalf, encode);
        checkPress(event, press);
        check(heldHalf == 0 || (heldHalf >= 0xD800 && heldHalf <= 0xDBFF));

        pending.take(press);
        std::size_t handedOut = 0;
        while (!pending.empty()) {
            const int code = pending.next();
            check(code == press.codes[handedOut % press.count]);
            ++handedOut;
        }
        check(handedOut == press.count * (press.count == 0 ? 0 : press.presses));
        check(pending.next() == -1);
    }
    return 0;
}
