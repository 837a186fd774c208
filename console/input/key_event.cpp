// Key events to key codes: the special keys' table, the character's bytes, and what is skipped.
#include "key_event.h"

#include <initializer_list>

#include "key_decoder.h"

namespace {

struct SpecialKey {
    unsigned virtualKey;
    unsigned char prefix, code;
};

constexpr SpecialKey specialKeys[] = {
    {virtualKey::up, keycode::prefixExtended, keycode::up},
    {virtualKey::down, keycode::prefixExtended, keycode::down},
    {virtualKey::left, keycode::prefixExtended, keycode::left},
    {virtualKey::right, keycode::prefixExtended, keycode::right},
    {virtualKey::home, keycode::prefixExtended, keycode::home},
    {virtualKey::end, keycode::prefixExtended, keycode::end},
    {virtualKey::pageUp, keycode::prefixExtended, keycode::pageUp},
    {virtualKey::pageDown, keycode::prefixExtended, keycode::pageDown},
    {virtualKey::insert, keycode::prefixExtended, keycode::insert},
    {virtualKey::del, keycode::prefixExtended, keycode::del},
    {virtualKey::f11, keycode::prefixExtended, keycode::f11},
    {virtualKey::f12, keycode::prefixExtended, keycode::f12},
};

// The control keys that type a character of their own, should the console
// report one without it.
struct ControlKey {
    unsigned virtualKey;
    char16_t character;
};

constexpr ControlKey controlKeys[] = {
    {virtualKey::enter, u'\r'},
    {virtualKey::escape, u'\x1b'},
    {virtualKey::backspace, u'\b'},
    {virtualKey::tab, u'\t'},
};

constexpr unsigned long anyAlt = keyState::leftAlt | keyState::rightAlt;
constexpr unsigned long anyCtrl = keyState::leftCtrl | keyState::rightCtrl;

bool isHighHalf(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowHalf(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

KeyPress pressOf(std::initializer_list<unsigned char> codes, unsigned repeat)
{
    KeyPress press;
    for (unsigned char code : codes)
        press.codes[press.count++] = code;
    press.presses = repeat == 0 ? 1 : repeat; // a press reported is a press
    return press;
}

// Alt held for a character makes it a key the game has no code for. AltGr
// reaches programs as right Alt with left Ctrl, and Windows types the same
// characters for Ctrl with Alt: a printable character made so is the layout's.
bool altMakesItUnnamed(unsigned long modifiers, char32_t character)
{
    if ((modifiers & anyAlt) == 0)
        return false;
    return (modifiers & anyCtrl) == 0 || character < 0x20 || character == 0x7F;
}

} // namespace

KeyPress translateKeyEvent(const KeyEvent& event, char16_t& heldHalf, CharacterEncoder encode)
{
    if (!event.pressed)
        return {};
    const unsigned long modified = event.modifiers & (keyState::shift | anyCtrl | anyAlt);

    const bool function = event.virtualKey >= virtualKey::f1 && event.virtualKey <= virtualKey::f10;
    const SpecialKey* special = nullptr;
    for (const SpecialKey& key : specialKeys)
        if (event.virtualKey == key.virtualKey)
            special = &key;
    if (function || special != nullptr) {
        heldHalf = 0;
        if (modified != 0)
            return pressOf({keycode::prefixFunction, keycode::unnamed}, event.repeat);
        if (function)
            return pressOf({keycode::prefixFunction,
                            static_cast<unsigned char>(keycode::f1 + (event.virtualKey - virtualKey::f1))},
                           event.repeat);
        return pressOf({special->prefix, special->code}, event.repeat);
    }

    char16_t unit = event.character;
    for (const ControlKey& key : controlKeys)
        if (unit == 0 && event.virtualKey == key.virtualKey)
            unit = key.character;
    if (unit == 0)
        return {}; // Shift, Ctrl, Alt, the locks, and keys with no code

    char32_t character = unit;
    if (isHighHalf(unit)) {
        heldHalf = unit;
        return {};
    }
    if (isLowHalf(unit)) {
        if (heldHalf == 0)
            return {};
        character = 0x10000 + ((static_cast<char32_t>(heldHalf) - 0xD800) << 10) + (unit - 0xDC00);
    }
    heldHalf = 0;

    if (altMakesItUnnamed(event.modifiers, character))
        return pressOf({keycode::prefixFunction, keycode::unnamed}, event.repeat);
    KeyPress press = pressOf({}, event.repeat);
    unsigned char bytes[4] = {};
    const std::size_t count = encode(character, bytes);
    if (count == 0 || count > sizeof bytes)
        return pressOf({'?'}, event.repeat); // the code page has no such character
    for (std::size_t i = 0; i < count; ++i)
        press.codes[press.count++] = bytes[i];
    return press;
}
