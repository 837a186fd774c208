// The line editor: what a typed line holds and what is shown for it, under the terminal's own mode's rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/input/line_editor.h"

namespace {

// The rules of a terminal as `stty sane` leaves it on Linux.
LineRules sane(TextEncoding text = TextEncoding::other)
{
    // The defaults of LineRules stand for that mode, so only the text encoding is set. The cases
    // lean on those defaults: 0x7f erases, 0x15 kills the line, 0x17 erases a word, 0x16 takes the
    // next byte literally, and echo is on.
    LineRules rules;
    rules.text = text;
    return rules;
}

// What the editor made of the bytes: each ended line (a hand over marked by
// a trailing "<eof>", an end of input by "<end>", a signal by "<sig N>", a
// report by "<col N>"), then what was left unended, and everything shown.
struct Typed {
    // Lines and marks share one list, so a case also checks their order, such as a signal before
    // the line that follows it.
    std::vector<std::string> outcomes;
    std::string unended;
    // The echo of the whole run, across line ends, with control bytes such as backspaces kept as
    // they were sent.
    std::string shown;
};

// The first shownAlready bytes are fed as ones the terminal has echoed itself; by default there
// are none.
Typed type(const LineRules& rules, const std::string& bytes, std::size_t shownAlready = 0)
{
    LineEditor editor(rules);
    Typed typed;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const LineEditor::Outcome outcome = editor.feed(static_cast<unsigned char>(bytes[i]), i < shownAlready);
        switch (outcome) {
        case LineEditor::Outcome::more: break;
        case LineEditor::Outcome::line: typed.outcomes.push_back(editor.line()); break;
        case LineEditor::Outcome::handOver: typed.outcomes.push_back(editor.line() + "<eof>"); break;
        case LineEditor::Outcome::endOfInput: typed.outcomes.push_back("<end>"); break;
        case LineEditor::Outcome::signal:
            typed.outcomes.push_back("<sig " + std::to_string(editor.value()) + ">");
            break;
        case LineEditor::Outcome::cursorReport:
            // For a report the value is its second number, the column: 12;3 gives 3.
            typed.outcomes.push_back("<col " + std::to_string(editor.value()) + ">");
            break;
        }
        // A signal drops the line itself, where the mode says so.
        if (outcome == LineEditor::Outcome::line || outcome == LineEditor::Outcome::handOver ||
            outcome == LineEditor::Outcome::endOfInput)
            editor.clear();
    }
    typed.unended = editor.line();
    // echo() is read once at the end, as clear() drops the line but leaves what was shown.
    typed.shown = editor.echo();
    return typed;
}

struct EditCase {
    const char* name;
    TextEncoding text;
    // A \x escape takes in every hex digit that follows it, so some cases split the literal:
    // "\x81" "0" is two bytes, where "\x810" would be one value too large for a char.
    std::string typed;
    std::vector<std::string> outcomes;
    std::string shown;
};

class Edits : public testing::TestWithParam<EditCase> {};

TEST_P(Edits, AsTheTerminalsOwnModeWould)
{
    const EditCase& c = GetParam();
    // The encoding matters to erasing: it decides how many bytes make a character and how many
    // columns that character covers.
    const Typed typed = type(sane(c.text), c.typed);
    EXPECT_EQ(typed.outcomes, c.outcomes);
    EXPECT_EQ(typed.shown, c.shown);
}

// Takes one column off the screen: back, a blank over the character, back again. A character two
// columns wide needs it twice.
const std::string rub = "\b \b";

// Rubs count columns, not bytes: a three-byte UTF-8 Chinese character takes two, a control shown
// as ^A takes two, and a tab goes back without blanks, from column 8 to 2 after "ab". In GBK 0x40
// can be a trail byte but '0' cannot, so 0x81 '0' loses just the '0'. A word erase takes trailing
// blanks with the word: "no yes " becomes "no ", four rubs. Bytes such as 0xa9 and 0xd7 end a word
// in a single-byte text, while UTF-8 goes by the lead byte, so C3 97 is part of one.
INSTANTIATE_TEST_SUITE_P(
    Lines, Edits,
    testing::Values(
        EditCase{"enterEndsTheLine", TextEncoding::other, "y\r", {"y\n"}, "y\r\n"},
        EditCase{"aLineFeedEndsItToo", TextEncoding::other, "y\n", {"y\n"}, "y\r\n"},
        EditCase{"noBytePastTheEnd", TextEncoding::other, "ab\rcd\r", {"ab\n", "cd\n"}, "ab\r\ncd\r\n"},
        EditCase{"emptyLine", TextEncoding::other, "\r", {"\n"}, "\r\n"},
        EditCase{"eraseOneByte", TextEncoding::other, "yx\x7f\r", {"y\n"}, "yx" + rub + "\r\n"},
        EditCase{"eraseOnAnEmptyLineDoesNothing", TextEncoding::other, "\x7fy\r", {"y\n"}, "y\r\n"},
        EditCase{"eraseAWideUtf8CharacterWhole",
                 TextEncoding::utf8,
                 "\xe4\xb8\xad\x7fn\r",
                 {"n\n"},
                 "\xe4\xb8\xad" + rub + rub + "n\r\n"},
        EditCase{
            "eraseANarrowUtf8CharacterWhole", TextEncoding::utf8, "\xc3\xa9\x7f\r", {"\n"}, "\xc3\xa9" + rub + "\r\n"},
        EditCase{
            "eraseAGbkCharacterWhole", TextEncoding::gbk, "y\xc4\xe3\x7f\r", {"y\n"}, "y\xc4\xe3" + rub + rub + "\r\n"},
        EditCase{"gbkTrailByteInTheAsciiRange",
                 TextEncoding::gbk,
                 "\x81\x40\x7f\r",
                 {"\n"},
                 "\x81\x40" + rub + rub + "\r\n"},
        EditCase{"gbkLeadBeforeNoTrailByteIsNoPair",
                 TextEncoding::gbk,
                 "\x81"
                 "0\x7f\r",
                 {"\x81\n"},
                 "\x81" + std::string("0") + rub + "\r\n"},
        EditCase{"eraseAControlShownAsTwo", TextEncoding::other, "\x01\x7f\r", {"\n"}, "^A" + rub + rub + "\r\n"},
        EditCase{"eraseATabGoesBackOnly", TextEncoding::other, "ab\t\x7f\r", {"ab\n"}, "ab\t\b\b\b\b\b\b\r\n"},
        EditCase{"killRubsTheLineOut", TextEncoding::other, "yes\x15n\r", {"n\n"}, "yes" + rub + rub + rub + "n\r\n"},
        EditCase{"wordEraseTakesTheLastWord",
                 TextEncoding::other,
                 "no yes \x17\r",
                 {"no \n"},
                 "no yes " + rub + rub + rub + rub + "\r\n"},
        EditCase{"wordEraseOfChineseText",
                 TextEncoding::gbk,
                 "y \xc4\xe3\xba\xc3\x17\r",
                 {"y \n"},
                 "y \xc4\xe3\xba\xc3" + rub + rub + rub + rub + "\r\n"},
        EditCase{"literalNextKeepsAControl", TextEncoding::other, "\x16\x03\r", {"\x03\n"}, "^\b^C\r\n"},
        EditCase{"literalNextKeepsAnEscape", TextEncoding::other, "\x16\x1b[D\r", {"\x1b[D\n"}, "^\b^[[D\r\n"},
        EditCase{"literalNextKeepsAnEnter", TextEncoding::other, "\x16\ry\r", {"\ry\n"}, "^\b^My\r\n"},
        EditCase{"literalLineFeedShownAsCaretJ",
                 TextEncoding::other,
                 "\x16\ny\x7f\x7f\r",
                 {"\n"},
                 "^\b^Jy" + rub + rub + rub + "\r\n"},
        EditCase{"marksAfter0x7fEndAWord",
                 TextEncoding::other,
                 "ab\xa9"
                 "cd\x17\r",
                 {"ab\xa9\n"},
                 "ab\xa9"
                 "cd" +
                     rub + rub + "\r\n"},
        EditCase{"theTimesSignEndsAWord",
                 TextEncoding::other,
                 "ab\xd7"
                 "cd\x17\r",
                 {"ab\xd7\n"},
                 "ab\xd7"
                 "cd" +
                     rub + rub + "\r\n"},
        EditCase{"latinLettersAreAWords",
                 TextEncoding::other,
                 "a\xe9"
                 "b\x17\r",
                 {"\n"},
                 "a\xe9"
                 "b" +
                     rub + rub + rub + "\r\n"},
        EditCase{"aUtf8CharacterByItsLeadByte",
                 TextEncoding::utf8,
                 "a\xc3\x97"
                 "b\x17\r",
                 {"\n"},
                 "a\xc3\x97"
                 "b" +
                     rub + rub + rub + "\r\n"},
        EditCase{"endOfFileAtTheStart", TextEncoding::other, "\x04", {"<end>"}, ""},
        EditCase{"endOfFileAfterText", TextEncoding::other, "ye\x04s\r", {"ye<eof>", "s\n"}, "yes\r\n"},
        EditCase{"interruptShowsAndDrops", TextEncoding::other, "ye\x03", {"<sig 1>"}, "ye^C"},
        EditCase{"quit", TextEncoding::other, "\x1c", {"<sig 2>"}, "^\\"},
        EditCase{"suspendDropsTheHalfTypedLine", TextEncoding::other, "ye\x1an\r", {"<sig 3>", "n\n"}, "ye^Zn\r\n"},
        EditCase{"controlShownAsCaret", TextEncoding::other, "\x01\r", {"\x01\n"}, "^A\r\n"},
        EditCase{"reprint", TextEncoding::other, "ab\x12\r", {"ab\n"}, "ab^R\r\nab\r\n"},
        EditCase{"flowControlKeysAreKeysWithoutFlowControl",
                 TextEncoding::other,
                 "\x13y\x11\r",
                 {"\x13y\x11\n"},
                 "^Sy^Q\r\n"},
        EditCase{"arrowLeftOutAndUnseen", TextEncoding::other, "\x1b[Dy\r", {"y\n"}, "y\r\n"},
        EditCase{"functionKeyWithParameters", TextEncoding::other, "\x1b[1;5Cy\x1b[24~\r", {"y\n"}, "y\r\n"},
        EditCase{"ss3Key", TextEncoding::other, "\x1bOPy\r", {"y\n"}, "y\r\n"},
        EditCase{"loneEscapeBeforeEnter", TextEncoding::other, "y\x1b\r", {"y\n"}, "y\r\n"},
        EditCase{"altWithAChineseCharacterKeepsIt",
                 TextEncoding::utf8,
                 "\x1b\xe4\xb8\xad\r",
                 {"\xe4\xb8\xad\n"},
                 "\xe4\xb8\xad\r\n"},
        EditCase{
            "aLateWidthAnswerIsTakenNotShown", TextEncoding::other, "y\x1b[12;3Re\r", {"<col 3>", "ye\n"}, "ye\r\n"},
        EditCase{"aReportBeyondFourDigitsIsNoAnswer", TextEncoding::other, "\x1b[1;12345Ry\r", {"y\n"}, "y\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEditor, FlowControlKeysAreDroppedWhereTheModeHasThem)
{
    LineRules rules = sane();
    // With these two set, Ctrl-S and Ctrl-Q vanish from both line and echo; under the plain rules
    // the same bytes are kept and shown as ^S and ^Q.
    rules.start = 0x11;
    rules.stop = 0x13;
    const Typed typed = type(rules, "\x13y\x11\r");
    EXPECT_EQ(typed.outcomes, std::vector<std::string>{"y\n"});
    EXPECT_EQ(typed.shown, "y\r\n");
}

// Keys the terminal showed before the game held it are taken, not shown twice.
TEST(LineEditor, KeysTheTerminalShowedAreNotShownAgain)
{
    // The 2 covers "ab". Both bytes still enter the line, and the editor must know their width
    // too, since the erase that follows has to rub out a b it never echoed.
    const Typed typed = type(sane(),
                             "ab\x7f"
                             "c\r",
                             2);
    EXPECT_EQ(typed.outcomes, std::vector<std::string>{"ac\n"});
    // No "ab" at the front: the echo begins with the rub for b, then c and the line end.
    EXPECT_EQ(typed.shown, rub + "c\r\n");
}

TEST(LineEditor, AnEscapeSequenceAwaitsItsRestThenALoneEscIsDropped)
{
    LineEditor editor(sane());
    EXPECT_EQ(editor.feed(0x1b), LineEditor::Outcome::more);
    // While this is true the caller has to wait for more bytes or call timeout(); the Esc is
    // neither in the line nor shown.
    EXPECT_TRUE(editor.pending());
    editor.timeout();
    EXPECT_FALSE(editor.pending());
    // After the timeout the editor is back to plain input, so this byte is not joined to the Esc
    // before it.
    EXPECT_EQ(editor.feed('a'), LineEditor::Outcome::more);
    EXPECT_EQ(editor.line(), "a") << "the key after Esc once its wait ran out is the line's";
}

struct ModeCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(LineRules&);
    std::string typed;
    std::vector<std::string> outcomes;
    std::string shown;
};

class OtherModes : public testing::TestWithParam<ModeCase> {};

TEST_P(OtherModes, AreFollowed)
{
    const ModeCase& c = GetParam();
    // Each case starts from fresh sane rules, so what differs in its result comes from the change
    // it makes.
    LineRules rules = sane();
    c.change(rules);
    const Typed typed = type(rules, c.typed);
    EXPECT_EQ(typed.outcomes, c.outcomes);
    EXPECT_EQ(typed.shown, c.shown);
}

// With echoPrint an erase shows the characters it takes between a backslash and a slash: "abc",
// two erases and x appear as abc\cb/x. The slash waits until something else is shown, so a line
// that ends right after an erase never gets it. Without canonical mode each byte is handed over as
// a line of its own, an erase key included, though signal keys still act. Where 0xff marks parity
// errors, a typed 0xff is doubled in the line so that it can be told from a mark, but it is shown
// once.
INSTANTIATE_TEST_SUITE_P(
    Lines, OtherModes,
    testing::Values(
        ModeCase{"noEcho", [](LineRules& r) { r.echo = false; }, "ab\x7f\r", {"a\n"}, ""},
        ModeCase{"noEchoButTheLineEnd",
                 [](LineRules& r) {
                     r.echo = false;
                     // This alone brings back the line end: "ab" stays hidden and "\r\n" is still
                     // shown.
                     r.echoNewline = true;
                 },
                 "ab\r",
                 {"ab\n"},
                 "\r\n"},
        ModeCase{
            "eraseShownAsItsCharacter", [](LineRules& r) { r.echoErase = false; }, "ab\x7f\r", {"a\n"}, "ab^?\r\n"},
        ModeCase{
            "killShownThenANewLine", [](LineRules& r) { r.echoKillErase = false; }, "ab\x15\r", {"\n"}, "ab^U\r\n\r\n"},
        ModeCase{"controlsRaw", [](LineRules& r) { r.echoControl = false; }, "\x01\r", {"\x01\n"}, "\x01\r\n"},
        ModeCase{"lineFeedsAlone", [](LineRules& r) { r.crlf = false; }, "y\r", {"y\n"}, "y\n"},
        ModeCase{"carriageReturnKept", [](LineRules& r) { r.crToNewline = false; }, "y\r\n", {"y\r\n"}, "y^M\r\n"},
        ModeCase{"carriageReturnIgnored", [](LineRules& r) { r.ignoreCr = true; }, "y\r\n", {"y\n"}, "y\r\n"},
        ModeCase{"signalKeysAreKeys", [](LineRules& r) { r.signals = false; }, "\x03\r", {"\x03\n"}, "^C\r\n"},
        ModeCase{"noFlushKeepsTheLine",
                 [](LineRules& r) { r.flushOnSignal = false; },
                 "y\x1a\r",
                 {"<sig 3>", "y\n"},
                 "y^Z\r\n"},
        ModeCase{"noExtendedKeys", [](LineRules& r) { r.extended = false; }, "a\x17\r", {"a\x17\n"}, "a^W\r\n"},
        ModeCase{
            "anotherEraseKey", [](LineRules& r) { r.erase = '\b'; }, "ab\b\x7f\r", {"a\x7f\n"}, "ab" + rub + "^?\r\n"},
        ModeCase{"anEndOfLineCharacter", [](LineRules& r) { r.endOfLine = ';'; }, "a;b\r", {"a;", "b\n"}, "a;b\r\n"},
        ModeCase{"disabledErase", [](LineRules& r) { r.erase = -1; }, "a\x7f\r", {"a\x7f\n"}, "a^?\r\n"},
        ModeCase{"notInLinesEachByteIsALine",
                 [](LineRules& r) { r.canonical = false; },
                 "a\x7f\r",
                 {"a", "\x7f", "\n"},
                 "a^?\r\n"},
        ModeCase{"notInLinesSignalKeysStillAct", [](LineRules& r) { r.canonical = false; }, "\x03", {"<sig 1>"}, "^C"},
        ModeCase{"statusAndDiscardKeysAreNoPartOfALine",
                 [](LineRules& r) {
                     // Both keys are swallowed without a trace, one before the y and one after it.
                     r.status = 0x14;
                     r.discard = 0x0f;
                 },
                 "\x14y\x0f\r",
                 {"y\n"},
                 "y\r\n"},
        ModeCase{"delayedSuspendStops", [](LineRules& r) { r.delayedSuspend = 0x19; }, "y\x19", {"<sig 3>"}, "y^Y"},
        ModeCase{"echoPrintShowsWhatAnEraseTakes",
                 [](LineRules& r) { r.echoPrint = true; },
                 "abc\x7f\x7fx\r",
                 {"ax\n"},
                 "abc\\cb/x\r\n"},
        ModeCase{"echoPrintClosesAtTheLineStart",
                 [](LineRules& r) { r.echoPrint = true; },
                 "ab\x15y\r",
                 {"y\n"},
                 "ab\\ba/y\r\n"},
        ModeCase{"echoPrintClosesBeforeAReprint",
                 [](LineRules& r) { r.echoPrint = true; },
                 "ab\x7f\x12x\r",
                 {"ax\n"},
                 "ab\\b/^R\r\nax\r\n"},
        ModeCase{"echoPrintLeftOpenAtALineEnd",
                 [](LineRules& r) { r.echoPrint = true; },
                 "ab\x7f\rc\r",
                 {"a\n", "c\n"},
                 "ab\\b\r\nc\r\n"},
        ModeCase{"echoPrintWithoutEchoErase",
                 [](LineRules& r) {
                     r.echoPrint = true;
                     // echoPrint wins over this: the erase appears as \b/ and not as the ^? that
                     // turning off echoErase gives by itself.
                     r.echoErase = false;
                 },
                 "ab\x7fy\r",
                 {"ay\n"},
                 "ab\\b/y\r\n"},
        ModeCase{"lowercaseWithExtended",
                 [](LineRules& r) { r.lowercase = true; },
                 "AbC\xc9\r",
                 {"abc\xe9\n"},
                 "abc\xe9\r\n"},
        ModeCase{"lowercaseOfAsciiOnlyInUtf8",
                 [](LineRules& r) {
                     r.lowercase = true;
                     // Here only ASCII letters may change. Lowering single bytes as in the case
                     // above would turn the lead byte C3 into E3, which begins a three-byte
                     // character, and so break the text.
                     r.text = TextEncoding::utf8;
                 },
                 "A\xc3\x89\r",
                 {"a\xc3\x89\n"},
                 "a\xc3\x89\r\n"},
        ModeCase{"lowercaseNeedsExtended",
                 [](LineRules& r) {
                     r.lowercase = true;
                     // Without the extended rules the lowercase flag has no effect and the A stays
                     // as typed.
                     r.extended = false;
                 },
                 "Ab\r",
                 {"Ab\n"},
                 "Ab\r\n"},
        ModeCase{"parityMarkingDoublesTheByteShownOnce",
                 [](LineRules& r) { r.markParity = true; },
                 "a\xff\r",
                 {"a\xff\xff\n"},
                 "a\xff\r\n"},
        ModeCase{"reprintIsAByteWithoutEchoWhereTheModeSays",
                 [](LineRules& r) {
                     r.echo = false;
                     // With echo off and this false, Ctrl-R is an ordinary byte and enters the
                     // line. The next case leaves it at its default, and there the key acts, is
                     // left out of the line and shows nothing.
                     r.reprintSilent = false;
                 },
                 "a\x12\r",
                 {"a\x12\n"},
                 ""},
        ModeCase{"reprintActsWithoutEchoElsewhere", [](LineRules& r) { r.echo = false; }, "a\x12\r", {"a\n"}, ""},
        ModeCase{"secondLineEndNeedsExtendedWhereTheModeSays",
                 [](LineRules& r) {
                     r.endOfLine2 = ';';
                     r.extended = false;
                     // With this false the second line end depends on extended, which is off here,
                     // so the ';' is text and "a;b" stays one line.
                     r.endOfLine2Always = false;
                 },
                 "a;b\r",
                 {"a;b\n"},
                 "a;b\r\n"},
        ModeCase{"secondLineEndWithExtended",
                 [](LineRules& r) {
                     r.endOfLine2 = ';';
                     // The same rule with extended left on: now the ';' ends a line and is kept as
                     // its last byte.
                     r.endOfLine2Always = false;
                 },
                 "a;b\r",
                 {"a;", "b\n"},
                 "a;b\r\n"},
        ModeCase{"literalLineFeedRawWithoutCarets",
                 [](LineRules& r) { r.echoControl = false; },
                 "\x16\ny\r",
                 {"\ny\n"},
                 "\r\ny\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A tab takes its columns from the screen column where the line began.
struct ColumnCase {
    // The screen column, counted from 0, that the cursor stands at before the first byte, as after
    // a prompt.
    int start;
    std::string typed;
    std::string shown;
    // Null leaves the sane rules as they are, so cases without a change can omit it.
    void (*mode)(LineRules&) = nullptr;
};

class TabColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(TabColumns, CountFromWhereTheLineBegan)
{
    const ColumnCase& c = GetParam();
    LineRules rules = sane();
    // The check is needed because calling through a null function pointer is undefined.
    if (c.mode != nullptr)
        c.mode(rules);
    LineEditor editor(rules);
    // This has to come before the first byte, since a tab's width is worked out from the column it
    // is typed at.
    editor.beginAt(c.start);
    for (char byte : c.typed)
        (void)editor.feed(static_cast<unsigned char>(byte));
    EXPECT_EQ(editor.echo(), c.shown);
}

// Tab stops lie every eight columns, and erasing a tab goes back as many as it covered. From 55 a
// tab reaches 56, one step; after "ab" it runs from 57 to 64, seven. From 3, "a" ends at 4, the
// tab at 8 and b at 9, so a kill rubs b, steps back four and rubs a. Two tabs from 63 stop at 64
// and 72, and are undone as eight steps, then one. What a key itself showed counts too: "ab^C"
// fills four columns, which leaves four for the tab.
INSTANTIATE_TEST_SUITE_P(
    Lines, TabColumns,
    testing::Values(ColumnCase{0, "\t\x7f", "\t" + std::string(8, '\b')}, ColumnCase{55, "\t\x7f", "\t\b"},
                    ColumnCase{55, "ab\t\x7f", "ab\t\b\b\b\b\b\b\b"},
                    ColumnCase{3, "a\tb\x15", "a\tb" + rub + std::string(4, '\b') + rub},
                    ColumnCase{63, "\t\t\x7f\x7f", "\t\t" + std::string(8, '\b') + "\b"},
                    // A line begun after what else was shown: a signal key, a
                    // kill shown as ^U, an erase shown as ^?.
                    ColumnCase{0, "ab\x03\t\x7f", "ab^C\t\b\b\b\b"},
                    ColumnCase{0, "ab\x15\t\x7f", "ab^U\t\b\b\b\b", [](LineRules& r) { r.echoKill = false; }},
                    ColumnCase{0, "a\x7f\t\x17", "a^?\t" + std::string(5, '\b'),
                               [](LineRules& r) { r.echoErase = false; }}));

TEST(LineEditor, SaysTheColumnItsEchoLeftTheScreenAt)
{
    LineEditor editor(sane());
    editor.beginAt(10);
    // The enter is among the bytes, so the line has ended by the time the column is read.
    for (char byte : std::string("ab\r"))
        (void)editor.feed(static_cast<unsigned char>(byte));
    EXPECT_EQ(editor.column(), 0) << "the line end went to the next line's start";
    editor.clear();
    // The start is given again for the new line, or it would count from the 0 the last one left.
    editor.beginAt(10);
    for (char byte : std::string("a\tb"))
        (void)editor.feed(static_cast<unsigned char>(byte));
    // Ctrl-D after text hands the line over and shows nothing for itself, so it adds no column.
    EXPECT_EQ(editor.feed(0x04), LineEditor::Outcome::handOver);
    // From 10, a ends at 11, the tab at the stop at 16 and b at 17.
    EXPECT_EQ(editor.column(), 17) << "a hand over leaves the cursor after the line";
    editor.clear();
    editor.beginAt(10);
    // The rules are given to an editor when it is made, so another line end needs a second editor.
    LineRules endsAtBang = sane();
    endsAtBang.endOfLine = '!';
    LineEditor bang(endsAtBang);
    bang.beginAt(10);
    for (char byte : std::string("ab"))
        (void)bang.feed(static_cast<unsigned char>(byte));
    EXPECT_EQ(bang.feed('!'), LineEditor::Outcome::line);
    // Three characters from column 10, the '!' included, and no move to the next line, unlike
    // after enter.
    EXPECT_EQ(bang.column(), 13) << "an end of line shown leaves the cursor after it";
}

TEST(LineEditor, ALineHoldsAtMostItsRoomThenRingsWhereTheModeDoes)
{
    LineRules rules = sane();
    rules.bellWhenFull = true;
    // Two bytes more than the line can hold, so a single bell would not pass for one bell per
    // dropped byte.
    const std::string typed = std::string(LineEditor::room + 2, 'a') + "\r";
    const Typed result = type(rules, typed);
    // The checks below index the first outcome, so the test must stop if there is none.
    ASSERT_EQ(result.outcomes.size(), 1u);
    // The line end does not count against the room: the full line still takes its "\n" and can
    // always be finished.
    EXPECT_EQ(result.outcomes[0], std::string(LineEditor::room, 'a') + "\n") << "the end still fits";
    // The two bytes that found no room are not echoed; each gives a bell in its place.
    EXPECT_EQ(result.shown, std::string(LineEditor::room, 'a') + "\a\a\r\n");

    // The same bytes again with the bell off: the two extra ones are dropped without a sign, and
    // the line end is shown as before.
    rules.bellWhenFull = false;
    EXPECT_EQ(type(rules, typed).shown, std::string(LineEditor::room, 'a') + "\r\n") << "no bell";
}

} // namespace
