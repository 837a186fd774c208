// The escape grammar over what terminals send: where each sequence begins and ends, and how it is cut short.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/input/escape_grammar.h"

namespace {

// Bytes are fed to an EscapeGrammar one at a time and its answers are put into short texts, so
// that a table can set input against reading. One step may carry two answers: the cut of the
// sequence before it, and the part the byte itself plays. The sequence is read from the grammar
// only at the step that ends it, and finish() tells what the end of input leaves open.
std::string describe(const EscapeSequence& sequence)
{
    // Indexed by the shape's number, so the order here must stay that of the enum.
    const char* names[] = {"CSI", "LINUX", "SS3", "ESC"};
    std::string text = names[static_cast<int>(sequence.shape())];
    if (!sequence.plain())
        text += '*';
    if (!sequence.parameters().empty())
        text += ' ' + std::string(sequence.parameters());
    // The last byte always follows a blank, so Alt with a blank reads as ESC and two blanks.
    return text + ' ' + static_cast<char>(sequence.last());
}

// Called only for a real cut: whatever is not a lone ESC is described as unfinished, which would
// be wrong for Cut::none.
std::string describe(EscapeGrammar::Cut cut)
{
    return cut == EscapeGrammar::Cut::loneEscape ? "lone ESC" : "unfinished";
}

// What the grammar reads in the bytes, then at their end: each plain byte as
// itself, each sequence as its shape (* where it is not plain), its
// parameters and its last byte, and each cut.
std::vector<std::string> read(const std::string& bytes)
{
    // One grammar takes the whole input, so anything left over from one sequence would show in the
    // next.
    EscapeGrammar grammar;
    std::vector<std::string> read;
    for (const char byte : bytes) {
        const EscapeGrammar::Step step = grammar.feed(static_cast<unsigned char>(byte));
        // The cut is noted before the byte because it belongs to what came earlier: ESC then \r
        // gives "lone ESC" and then "\r", both from the second step.
        if (step.cut != EscapeGrammar::Cut::none)
            read.push_back(describe(step.cut));
        // Bytes that begin or continue a sequence add nothing; it is noted once, at its end.
        if (step.part == EscapeGrammar::Part::plain)
            read.emplace_back(1, byte);
        else if (step.part == EscapeGrammar::Part::ends)
            read.push_back(describe(grammar.sequence()));
    }
    if (const EscapeGrammar::Cut cut = grammar.finish(); cut != EscapeGrammar::Cut::none)
        read.push_back(describe(cut));
    return read;
}

struct GrammarCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> read;
};

class ReadsSequences : public testing::TestWithParam<GrammarCase> {};

TEST_P(ReadsSequences, AsTheyCome) { EXPECT_EQ(read(GetParam().bytes), GetParam().read); }

// Sixteen parameter bytes are kept: 17 nines still read as 16, and the star marks the loss. A
// bracket straight after ESC [ opens the Linux console's form, but after a parameter or an
// intermediate byte it is the final byte. A control byte or a new ESC cuts a sequence and still
// counts for itself, so ESC [ 1 ESC [ B reads as unfinished and then CSI B. Straight after ESC, a
// byte from blank to tilde joins it, while \r, \x7f or 0xe4 leaves it alone.
INSTANTIATE_TEST_SUITE_P(
    Input, ReadsSequences,
    testing::Values(
        GrammarCase{"plainBytes", "ik\r\x7f\xe4", {"i", "k", "\r", "\x7f", "\xe4"}},
        GrammarCase{"arrow", "\x1b[A", {"CSI A"}}, GrammarCase{"withParameters", "\x1b[1;5A", {"CSI 1;5 A"}},
        GrammarCase{"tilde", "\x1b[24~", {"CSI 24 ~"}}, GrammarCase{"cursorReport", "\x1b[12;80R", {"CSI 12;80 R"}},
        GrammarCase{"privateParameters", "\x1b[<0;1;1M", {"CSI <0;1;1 M"}},
        GrammarCase{"intermediateByte", "\x1b[2 q", {"CSI* 2 q"}},
        GrammarCase{"parameterAfterAnIntermediate", "\x1b[ 1q", {"CSI* 1 q"}},
        GrammarCase{
            "parametersAsLongAsKept", "\x1b[" + std::string(16, '9') + "k", {"CSI " + std::string(16, '9') + " k"}},
        GrammarCase{
            "parametersLongerThanKept", "\x1b[" + std::string(17, '9') + "k", {"CSI* " + std::string(16, '9') + " k"}},
        GrammarCase{"bracketAfterParametersIsFinal", "\x1b[1[", {"CSI 1 ["}},
        GrammarCase{"bracketAfterAnIntermediateIsFinal", "\x1b[ [", {"CSI* ["}},
        GrammarCase{"linuxConsole", "\x1b[[A", {"LINUX A"}}, GrammarCase{"linuxConsoleAnyByte", "\x1b[[1", {"LINUX 1"}},
        GrammarCase{"singleShift", "\x1bOP", {"SS3 P"}}, GrammarCase{"singleShiftAnyByte", "\x1bO5", {"SS3 5"}},
        GrammarCase{"singleShiftO", "\x1bOO", {"SS3 O"}}, GrammarCase{"altWithALetter", "\x1bn", {"ESC n"}},
        GrammarCase{"altWithABlank", "\x1b ", {"ESC  "}}, GrammarCase{"altWithATilde", "\x1b~", {"ESC ~"}},
        GrammarCase{"sequencesInARow", "\x1b[D\x1bOA\x1bx", {"CSI D", "SS3 A", "ESC x"}},
        GrammarCase{"plainAfterTheFinal", "\x1b[D[D", {"CSI D", "[", "D"}},
        GrammarCase{"loneEscAtTheEnd", "\x1b", {"lone ESC"}},
        GrammarCase{"escThenEsc", "\x1b\x1b", {"lone ESC", "lone ESC"}},
        GrammarCase{"escThenArrow", "\x1b\x1b[A", {"lone ESC", "CSI A"}},
        GrammarCase{"escThenControl", "\x1b\r", {"lone ESC", "\r"}},
        GrammarCase{"escThenDelete", "\x1b\x7f", {"lone ESC", "\x7f"}},
        GrammarCase{"escThenAChineseCharacter", "\x1b\xe4\xb8\xad", {"lone ESC", "\xe4", "\xb8", "\xad"}},
        GrammarCase{"controlCutsAControlSequence", "\x1b[1\x03", {"unfinished", "\x03"}},
        GrammarCase{"escCutsAControlSequence", "\x1b[1\x1b[B", {"unfinished", "CSI B"}},
        GrammarCase{"lineEndCutsTheStart", "\x1b[\n", {"unfinished", "\n"}},
        GrammarCase{"lineEndCutsASingleShift", "\x1bO\n", {"unfinished", "\n"}},
        GrammarCase{"lineEndCutsTheLinuxConsole", "\x1b[[\n", {"unfinished", "\n"}},
        GrammarCase{"unfinishedAtTheEnd", "y\x1b[1;", {"y", "unfinished"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeGrammar, SaysWhatEachByteIsAndWhileASequenceIsPending)
{
    using Part = EscapeGrammar::Part;
    const std::string bytes = "a\x1b[1;5Ab";
    // One entry for each of the eight bytes: a is plain, ESC begins, the four bytes [ 1 ; 5
    // continue, A ends, b is plain. The loop takes its index from the bytes, so both must stay the
    // same length.
    const Part parts[] = {Part::plain,     Part::begins,    Part::continues, Part::continues,
                          Part::continues, Part::continues, Part::ends,      Part::plain};
    EscapeGrammar grammar;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        SCOPED_TRACE(i);
        const EscapeGrammar::Step step = grammar.feed(static_cast<unsigned char>(bytes[i]));
        EXPECT_EQ(step.cut, EscapeGrammar::Cut::none);
        EXPECT_EQ(step.part, parts[i]);
        // Pending is false again at the final byte itself, not only at the byte after it.
        EXPECT_EQ(grammar.pending(), parts[i] == Part::begins || parts[i] == Part::continues);
    }
}

TEST(EscapeGrammar, FinishLeavesItAtRest)
{
    EscapeGrammar grammar;
    // With nothing begun, finish has no cut to report and may be called freely.
    EXPECT_EQ(grammar.finish(), EscapeGrammar::Cut::none);
    grammar.feed(0x1b);
    grammar.feed('[');
    EXPECT_EQ(grammar.finish(), EscapeGrammar::Cut::unfinished);
    EXPECT_FALSE(grammar.pending());
    // Without the reset in finish, this A would complete ESC [ A and come back as Part::ends.
    const EscapeGrammar::Step step = grammar.feed('A'); // no longer the end of the arrow
    EXPECT_EQ(step.cut, EscapeGrammar::Cut::none);
    EXPECT_EQ(step.part, EscapeGrammar::Part::plain);
}

// A sequence's parameters are its own: the next sequence's shape starts with none.
TEST(EscapeGrammar, ParametersDoNotCarryOver)
{
    // Leftovers would show at once: the second sequence would read CSI 1;5 A instead of CSI A, and
    // the star of CSI* 2 q would stick to the last one, CSI B.
    EXPECT_EQ(read("\x1b[1;5A\x1b[A\x1b[12;3R\x1bOP\x1b[2 q\x1b[B"),
              (std::vector<std::string>{"CSI 1;5 A", "CSI A", "CSI 12;3 R", "SS3 P", "CSI* 2 q", "CSI B"}));
}

} // namespace
