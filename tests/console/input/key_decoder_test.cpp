// The key decoder over the byte sequences that terminals send.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/input/key_decoder.h"

namespace {

// Feeds the bytes, then lets the Esc wait run out, and collects every code.
std::vector<int> decode(const std::string& bytes, bool thenTimeout = true)
{
    KeyDecoder decoder;
    std::vector<int> codes;
    KeyQueue queue;
    // Flattens a key into one or two codes so that a case can list them in order: up gives 224,
    // 72, while a letter gives its code alone. The test is against noPrefix and not zero, because
    // zero is a real prefix, as in f1's 0, 59.
    auto drain = [&] {
        while (!queue.empty()) {
            const DecodedKey key = queue.pop();
            if (key.prefix != DecodedKey::noPrefix)
                codes.push_back(key.prefix);
            codes.push_back(key.code);
        }
    };
    // Reading each char as unsigned keeps highByte's 0xe4 at 228; where plain char is signed it
    // would be -28.
    for (unsigned char byte : bytes) {
        decoder.feed(byte, queue);
        drain();
    }
    // A sequence still open after the last byte gives its codes here: 27 for loneEsc, 0, 0 for
    // unfinishedCsi.
    if (thenTimeout) {
        decoder.timeout(queue);
        drain();
    }
    return codes;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<int> codes;
};

class DecodesKey : public testing::TestWithParam<KeyCase> {};

TEST_P(DecodesKey, ToItsCodes) { EXPECT_EQ(decode(GetParam().bytes), GetParam().codes); }

// A sequence with no key of its own comes out as one 0, 0 and not as its letters, so Esc [2i
// cannot pass for the key i. A cursor report keeps its second number, 12;3 giving 3; a number of
// 9999 is still taken, while 10000 turns the report into 0, 0. Esc or a control byte inside a
// sequence closes it with 0, 0 and then counts for itself: Esc [1 Esc [B gives 0, 0, 224, 80.
INSTANTIATE_TEST_SUITE_P(
    Keys, DecodesKey,
    testing::Values(
        KeyCase{"letter", "i", {'i'}}, KeyCase{"upperCase", "I", {'I'}}, KeyCase{"enterAsCarriageReturn", "\r", {13}},
        KeyCase{"backspace", "\x7f", {127}}, KeyCase{"ctrlC", "\x03", {3}}, KeyCase{"highByte", "\xe4", {0xe4}},
        KeyCase{"loneEsc", "\x1b", {27}}, KeyCase{"up", "\x1b[A", {224, 72}}, KeyCase{"down", "\x1b[B", {224, 80}},
        KeyCase{"right", "\x1b[C", {224, 77}}, KeyCase{"left", "\x1b[D", {224, 75}},
        KeyCase{"upApplication", "\x1bOA", {224, 72}}, KeyCase{"leftApplication", "\x1bOD", {224, 75}},
        KeyCase{"home", "\x1b[H", {224, 71}}, KeyCase{"homeTilde", "\x1b[1~", {224, 71}},
        KeyCase{"end", "\x1b[F", {224, 79}}, KeyCase{"endTilde", "\x1b[4~", {224, 79}},
        KeyCase{"pageUp", "\x1b[5~", {224, 73}}, KeyCase{"pageDown", "\x1b[6~", {224, 81}},
        KeyCase{"insert", "\x1b[2~", {224, 82}}, KeyCase{"delete", "\x1b[3~", {224, 83}},
        KeyCase{"f1", "\x1bOP", {0, 59}}, KeyCase{"f4", "\x1bOS", {0, 62}}, KeyCase{"f1Tilde", "\x1b[11~", {0, 59}},
        KeyCase{"f1LinuxConsole", "\x1b[[A", {0, 59}}, KeyCase{"f5", "\x1b[15~", {0, 63}},
        KeyCase{"f6", "\x1b[17~", {0, 64}}, KeyCase{"f10", "\x1b[21~", {0, 68}}, KeyCase{"f11", "\x1b[23~", {224, 133}},
        KeyCase{"f12", "\x1b[24~", {224, 134}}, KeyCase{"ctrlUp", "\x1b[1;5A", {0, 0}},
        KeyCase{"shiftF5", "\x1b[15;2~", {0, 0}}, KeyCase{"altI", "\x1bi", {0, 0}},
        KeyCase{"csiEndingInMoveLetter", "\x1b[2i", {0, 0}}, KeyCase{"ss3EndingInMoveLetter", "\x1bOj", {0, 0}},
        KeyCase{"ss3EndingInADigit", "\x1bO5", {0, 0}}, KeyCase{"linuxConsoleEndingInADigit", "\x1b[[1", {0, 0}},
        KeyCase{"escThenEsc", "\x1b\x1b", {27, 27}}, KeyCase{"escThenEscSequence", "\x1b\x1b[A", {27, 224, 72}},
        KeyCase{"escThenControl", "\x1b\r", {27, 13}}, KeyCase{"unfinishedCsi", "\x1b[1;", {0, 0}},
        KeyCase{"cursorReport", "\x1b[12;3R", {DecodedKey::cursorReport, 3}},
        KeyCase{"largestCursorReport", "\x1b[9999;9999R", {DecodedKey::cursorReport, 9999}},
        KeyCase{"cursorReportTooLarge", "\x1b[10000;1R", {0, 0}}, KeyCase{"cursorReportOneNumber", "\x1b[3R", {0, 0}},
        KeyCase{"controlInsideCsi", "\x1b[1\x03", {0, 0, 3}},
        KeyCase{"escInsideCsiStartsAnew", "\x1b[1\x1b[B", {0, 0, 224, 80}},
        KeyCase{"overlongSequence", "\x1b[" + std::string(200, '9') + "k", {0, 0}},
        KeyCase{"intermediateByte", "\x1b[ q", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, ABurstOfKeysLosesNone)
{
    // Both arrow forms sit between letters, Esc [A and Esc OB, so a letter swallowed by the
    // sequence before it would show.
    const std::string burst = "ik\x1b[Ajl\x1bOBx";
    EXPECT_EQ(decode(burst), (std::vector<int>{'i', 'k', 224, 72, 'j', 'l', 224, 80, 'x'}));
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilTheTimeout)
{
    KeyDecoder decoder;
    KeyQueue queue;
    decoder.feed(0x1b, queue);
    // Esc may be a key of its own or the start of a sequence, so nothing is queued yet and
    // pending() alone tells the two states of an empty queue apart.
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.feed('[', queue);
    EXPECT_TRUE(decoder.pending());
    decoder.feed('C', queue);
    EXPECT_FALSE(decoder.pending());
    // Three bytes must have made one key; a failure ends the test here, before pop() is called.
    ASSERT_EQ(queue.size(), 1u);
    const DecodedKey right = queue.pop();
    EXPECT_EQ(right.prefix, 224);
    EXPECT_EQ(right.code, 77);
}

} // namespace
