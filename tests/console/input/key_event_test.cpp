// The Windows console's key events and the codes the game reads for them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/input/key_decoder.h"
#include "console/input/key_event.h"
#include "support/code_pages.h"

namespace {

// Three code pages, as the console's encoder would give them: UTF-8 (65001)
// and ASCII only (support/code_pages.h), and a few characters of GBK (936).
std::size_t inGbk(char32_t c, unsigned char* out)
{
    // An encoder returns how many bytes it wrote to out, and 0 for a character its code page
    // lacks; the cases expect a '?' in place of such a character.
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    // These two characters are enough for the cases below: this one for a single press, the next
    // for a repeated one. Any other character beyond ASCII, an emoji for instance, counts as
    // missing from the page.
    if (c == U'\u4F60') { // 你
        out[0] = 0xC4, out[1] = 0xE3;
        return 2;
    }
    if (c == U'\u5426') { // 否
        out[0] = 0xB7, out[1] = 0xF1;
        return 2;
    }
    return 0;
}

constexpr unsigned long leftCtrl = keyState::leftCtrl, leftAlt = keyState::leftAlt, shift = keyState::shift;
constexpr unsigned long altGr = keyState::rightAlt | keyState::leftCtrl;

KeyEvent press(unsigned virtualKey, char16_t character, unsigned long modifiers = 0, unsigned repeat = 1)
{
    // The order is the event's own: down or up, repeat count, virtual key, character, modifiers.
    // Repeat comes second here but last among press()'s parameters, so that most cases can leave
    // it out.
    return KeyEvent{true, repeat, virtualKey, character, modifiers};
}

// A release still carries its character, so a case fails if the translation looks at the character
// before it looks at whether the key went down.
KeyEvent release(unsigned virtualKey, char16_t character) { return KeyEvent{false, 1, virtualKey, character, 0}; }

// Every code the events give, read one at a time as the game reads them.
std::vector<int> codesOf(const std::vector<KeyEvent>& events, CharacterEncoder encode)
{
    std::vector<int> codes;
    // This lives outside the loop because a character beyond U+FFFF arrives as two events, and its
    // first half has to wait here for the second.
    char16_t heldHalf = 0;
    PendingCodes pending;
    for (const KeyEvent& event : events) {
        // The inner loop empties pending before the next event is taken, so the codes of two
        // events never meet in it.
        pending.take(translateKeyEvent(event, heldHalf, encode));
        while (!pending.empty())
            codes.push_back(pending.next());
    }
    return codes;
}

struct EventCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<int> codes;
    // Most cases need no code page of their own and leave this out; those about UTF-8 or ASCII
    // name theirs as a fourth value.
    CharacterEncoder encode = inGbk;
};

class TranslatesKeyEvents : public testing::TestWithParam<EventCase> {};

TEST_P(TranslatesKeyEvents, ToTheGamesCodes)
{
    // The whole list is compared, so a code too many fails as surely as one missing; a skipped
    // event is a case with an empty list.
    EXPECT_EQ(codesOf(GetParam().events, GetParam().encode), GetParam().codes);
}

// The console's virtual keys for keys that have no constant in the game.
constexpr unsigned keyA = 'A', keyC = 'C', keyI = 'I', keyK = 'K', keyQ = 'Q', key2 = '2';
constexpr unsigned shiftKey = 0x10, ctrlKey = 0x11, altKey = 0x12, capsLock = 0x14, numLock = 0x90;
// A packet key carries a character that belongs to no key on the layout, which is how the Chinese
// and two-half characters below arrive. The keypad's five has a virtual key of its own while
// NumLock is off, and types nothing then.
constexpr unsigned keypadFive = 0x0C, windowsKey = 0x5B, f13 = 0x7C, packet = 0xE7;
constexpr unsigned pageUp = virtualKey::pageUp, pageDown = virtualKey::pageDown;

INSTANTIATE_TEST_SUITE_P(
    Keys, TranslatesKeyEvents,
    testing::Values(
        // Characters: their bytes in the code page, one a read.
        EventCase{"letter", {press(keyI, u'i')}, {'i'}},
        EventCase{"upperCaseWithShift", {press(keyI, u'I', shift)}, {'I'}},
        EventCase{"chineseAt936", {press(packet, u'\u4F60')}, {0xC4, 0xE3}},
        EventCase{"chineseAt65001", {press(packet, u'\u4F60')}, {0xE4, 0xBD, 0xA0}, inUtf8},
        EventCase{"missingFromTheCodePage", {press(packet, u'\u4F60')}, {'?'}, inAscii},
        EventCase{
            "twoHalvesAt65001", {press(packet, u'\xD83D'), press(packet, u'\xDE00')}, {0xF0, 0x9F, 0x98, 0x80}, inUtf8},
        EventCase{"twoHalvesWithReleasesBetween",
                  {press(packet, u'\xD83D'), release(packet, u'\xD83D'), press(packet, u'\xDE00')},
                  {0xF0, 0x9F, 0x98, 0x80},
                  inUtf8},
        EventCase{"twoHalvesMissingFromTheCodePage", {press(packet, u'\xD83D'), press(packet, u'\xDE00')}, {'?'}},
        EventCase{"loneSecondHalf", {press(packet, u'\xDE00')}, {}, inUtf8},
        EventCase{"firstHalfThenALetter", {press(packet, u'\xD83D'), press(keyI, u'i')}, {'i'}, inUtf8},
        EventCase{"firstHalfThenAnArrowThenSecondHalf",
                  {press(packet, u'\xD83D'), press(virtualKey::up, 0), press(packet, u'\xDE00')},
                  {224, 72},
                  inUtf8},
        // Control keys, as ordinary codes.
        EventCase{"ctrlC", {press(keyC, u'\x03', leftCtrl)}, {3}},
        EventCase{"enter", {press(virtualKey::enter, u'\r')}, {13}},
        EventCase{"esc", {press(virtualKey::escape, u'\x1b')}, {27}},
        EventCase{"backspace", {press(virtualKey::backspace, u'\b')}, {8}},
        EventCase{"tab", {press(virtualKey::tab, u'\t')}, {9}},
        EventCase{"enterWithoutItsCharacter", {press(virtualKey::enter, 0)}, {13}},
        EventCase{"escWithoutItsCharacter", {press(virtualKey::escape, 0)}, {27}},
        // Special keys: a prefix, then the key's own code.
        EventCase{"up", {press(virtualKey::up, 0, keyState::enhanced)}, {224, 72}},
        EventCase{"down", {press(virtualKey::down, 0, keyState::enhanced)}, {224, 80}},
        EventCase{"left", {press(virtualKey::left, 0, keyState::enhanced)}, {224, 75}},
        EventCase{"right", {press(virtualKey::right, 0, keyState::enhanced)}, {224, 77}},
        EventCase{"home", {press(virtualKey::home, 0, keyState::enhanced)}, {224, 71}},
        EventCase{"end", {press(virtualKey::end, 0, keyState::enhanced)}, {224, 79}},
        EventCase{"pageUp", {press(pageUp, 0, keyState::enhanced)}, {224, 73}},
        EventCase{"pageDown", {press(pageDown, 0, keyState::enhanced)}, {224, 81}},
        EventCase{"insert", {press(virtualKey::insert, 0, keyState::enhanced)}, {224, 82}},
        EventCase{"delete", {press(virtualKey::del, 0, keyState::enhanced)}, {224, 83}},
        EventCase{"f1", {press(virtualKey::f1, 0)}, {0, 59}}, EventCase{"f5", {press(virtualKey::f1 + 4, 0)}, {0, 63}},
        EventCase{"f10", {press(virtualKey::f10, 0)}, {0, 68}},
        EventCase{"f11", {press(virtualKey::f11, 0)}, {224, 133}},
        EventCase{"f12", {press(virtualKey::f12, 0)}, {224, 134}},
        EventCase{"keypadUpWithNumLockOff", {press(virtualKey::up, 0)}, {224, 72}},
        EventCase{"keypadHomeWithNumLockOff", {press(virtualKey::home, 0)}, {224, 71}},
        EventCase{"keypadDeleteWithNumLockOff", {press(virtualKey::del, 0)}, {224, 83}},
        EventCase{"keypadDigitWithNumLockOn", {press(0x68, u'8', keyState::numLock)}, {'8'}},
        EventCase{"upWithNumLockAndCapsLockOn",
                  {press(virtualKey::up, 0, keyState::numLock | keyState::capsLock)},
                  {224, 72}},
        // Shift, Ctrl or Alt with a special key, and Alt with a character: 0 then 0.
        EventCase{"shiftUp", {press(virtualKey::up, 0, shift | keyState::enhanced)}, {0, 0}},
        EventCase{"ctrlRight", {press(virtualKey::right, 0, keyState::rightCtrl)}, {0, 0}},
        EventCase{"altF1", {press(virtualKey::f1, 0, leftAlt)}, {0, 0}},
        EventCase{"shiftF12", {press(virtualKey::f12, 0, shift)}, {0, 0}},
        EventCase{"altGrDelete", {press(virtualKey::del, 0, altGr)}, {0, 0}},
        EventCase{"altI", {press(keyI, u'i', leftAlt)}, {0, 0}},
        EventCase{"rightAltAloneWithI", {press(keyI, u'i', keyState::rightAlt)}, {0, 0}},
        EventCase{"altEnter", {press(virtualKey::enter, u'\r', leftAlt)}, {0, 0}},
        EventCase{"altChinese", {press(packet, u'\u4F60', leftAlt)}, {0, 0}},
        EventCase{"altGrTypesItsCharacter", {press(keyQ, u'@', altGr)}, {'@'}},
        EventCase{"ctrlAltTypesTheLayoutsCharacter", {press(keyQ, u'@', leftCtrl | leftAlt)}, {'@'}},
        EventCase{"ctrlAltWithAControlCharacter", {press(keyA, u'\x01', leftCtrl | leftAlt)}, {0, 0}},
        // Skipped: releases, keys that type nothing alone, keys with no code.
        EventCase{"release", {release(keyI, u'i')}, {}},
        EventCase{"releaseOfAnArrow", {release(virtualKey::up, 0)}, {}},
        EventCase{"shift", {press(shiftKey, 0, shift)}, {}}, EventCase{"ctrl", {press(ctrlKey, 0, leftCtrl)}, {}},
        EventCase{"alt", {press(altKey, 0, leftAlt)}, {}},
        EventCase{"capsLock", {press(capsLock, 0, keyState::capsLock)}, {}},
        EventCase{"numLock", {press(numLock, 0, keyState::numLock)}, {}},
        EventCase{"windowsKey", {press(windowsKey, 0)}, {}},
        EventCase{"keypadFiveWithNumLockOff", {press(keypadFive, 0)}, {}}, EventCase{"f13", {press(f13, 0)}, {}},
        EventCase{"ctrlTwoTypesNothing", {press(key2, 0, leftCtrl)}, {}},
        // A repeat count: that many presses.
        EventCase{"repeatedLetter", {press(keyK, u'k', 0, 3)}, {'k', 'k', 'k'}},
        EventCase{"repeatedArrow", {press(virtualKey::up, 0, 0, 2)}, {224, 72, 224, 72}},
        EventCase{"repeatedChinese", {press(packet, u'\u5426', 0, 2)}, {0xB7, 0xF1, 0xB7, 0xF1}},
        EventCase{"repeatCountZeroIsOnePress", {press(keyK, u'k', 0, 0)}, {'k'}},
        EventCase{"aTypedWord",
                  {press(keyI, u'i'), release(keyI, u'i'), press(shiftKey, 0, shift), press(keyK, u'K', shift),
                   release(keyK, u'K'), release(shiftKey, 0)},
                  {'i', 'K'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PendingCodes, HandsOutAPressesCodesThenCountsWholePressesLeft)
{
    char16_t heldHalf = 0;
    PendingCodes pending;
    EXPECT_TRUE(pending.empty());
    // With nothing pending next() gives -1, which cannot be mistaken for a code, since 0 is one.
    EXPECT_EQ(pending.next(), -1);

    // Three presses of a two-byte character make six codes, so a press can be caught half read.
    pending.take(translateKeyEvent(press(packet, u'\u4F60', 0, 3), heldHalf, inGbk));
    EXPECT_EQ(pending.wholePressesLeft(), 3u);
    EXPECT_EQ(pending.next(), 0xC4);
    EXPECT_EQ(pending.wholePressesLeft(), 2u) << "a press begun is no longer whole";
    // The second byte finishes the press already begun, so the count of whole ones stays at 2.
    EXPECT_EQ(pending.next(), 0xE3);
    EXPECT_EQ(pending.wholePressesLeft(), 2u);
    // Two whole presses are still waiting here, and clear() must drop them along with the count.
    pending.clear();
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(pending.wholePressesLeft(), 0u);

    // The release has a repeat count of 1 and no codes. empty() has to go by the codes, or a
    // reader that loops until it is true would be handed a press with nothing in it.
    pending.take(translateKeyEvent(release(keyK, u'k'), heldHalf, inGbk));
    EXPECT_TRUE(pending.empty()) << "a skipped event gives nothing, however it is repeated";
}

} // namespace
