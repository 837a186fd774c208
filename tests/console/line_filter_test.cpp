// The line filter over what keys put in a typed line, in one piece and cut between reads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/line_filter.h"

namespace {

// What the game reads when the bytes come in these pieces, one read each.
std::string filtered(const std::vector<std::string>& pieces)
{
    LineFilter filter;
    std::string read;
    for (std::string piece : pieces)
        read += piece.substr(0, filter.filter(piece.data(), piece.size()));
    return read;
}

struct LineCase {
    const char* name;
    std::vector<std::string> pieces; // as the reads return them
    std::string read;
};

class LeavesOutKeys : public testing::TestWithParam<LineCase> {};

TEST_P(LeavesOutKeys, InThePiecesGiven) { EXPECT_EQ(filtered(GetParam().pieces), GetParam().read); }

// The same bytes cut once at every place read the same: a filter that
// forgets a sequence begun in one read lets its tail into the next.
TEST_P(LeavesOutKeys, CutAnywhere)
{
    std::string whole;
    for (const std::string& piece : GetParam().pieces)
        whole += piece;
    for (std::size_t cut = 0; cut <= whole.size(); ++cut)
        EXPECT_EQ(filtered({whole.substr(0, cut), whole.substr(cut)}), GetParam().read) << "cut at " << cut;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LeavesOutKeys,
    testing::Values(
        LineCase{"plainAnswer", {"y\n"}, "y\n"}, LineCase{"wordAndBlanks", {"  yes no\n"}, "  yes no\n"},
        LineCase{"leftArrow", {"\x1b[Dy\n"}, "y\n"}, LineCase{"everyArrow", {"\x1b[A\x1b[B\x1b[C\x1b[Dn\n"}, "n\n"},
        LineCase{"arrowAmidTheLetters", {"ye\x1b[Ds\n"}, "yes\n"}, LineCase{"applicationArrow", {"\x1bOCy\n"}, "y\n"},
        LineCase{"functionKeySs3", {"\x1bOPy\n"}, "y\n"}, LineCase{"ctrlRightWithParameters", {"\x1b[1;5Cy\n"}, "y\n"},
        LineCase{"deleteWithTilde", {"\x1b[3~y\n"}, "y\n"}, LineCase{"f12", {"\x1b[24~y\n"}, "y\n"},
        LineCase{"intermediateByte", {"\x1b[2 @y\n"}, "y\n"}, LineCase{"linuxConsoleF1", {"\x1b[[Ay\n"}, "y\n"},
        LineCase{"altWithALetter", {"\x1bny\n"}, "y\n"},
        LineCase{"altWithABracketStartsACsi", {"\x1b[y\n"}, "\n"}, // y is its final byte
        LineCase{"loneEscThenEnter", {"\x1b\n"}, "\n"}, LineCase{"escAfterTheAnswer", {"y\x1b\n"}, "y\n"},
        LineCase{"escThenArrow", {"\x1b\x1b[Dy\n"}, "y\n"}, LineCase{"escTwiceThenAlt", {"\x1b\x1by\n"}, "\n"},
        LineCase{"unfinishedCsiBeforeTheLineEnd", {"\x1b[1;\n"}, "\n"},
        LineCase{"unfinishedSs3BeforeTheLineEnd", {"y\x1bO\n"}, "y\n"},
        LineCase{"unfinishedCsiBeforeAnotherEsc", {"\x1b[1\x1b[Dy\n"}, "y\n"},
        LineCase{"controlEndsASequence", {"\x1b[1\ty\n"}, "\ty\n"},
        LineCase{"altWithAChineseCharacterKeepsItWhole", {"\x1b\xe4\xb8\xad\n"}, "\xe4\xb8\xad\n"},
        LineCase{"gbkAfterAnArrow", {"\x1b[D\xc4\xe3\n"}, "\xc4\xe3\n"},
        LineCase{"unfinishedAtTheEndStaysOut", {"y\x1b[1"}, "y"},
        LineCase{"escSplitFromItsCsi", {"\x1b", "[Dy\n"}, "y\n"},
        LineCase{"csiSplitFromItsFinal", {"\x1b[", "Dy\n"}, "y\n"},
        LineCase{"parametersSplit", {"\x1b[1;", "5", "Cy\n"}, "y\n"}, LineCase{"ss3Split", {"\x1bO", "Ay\n"}, "y\n"},
        LineCase{"linuxF1Split", {"\x1b[[", "Ay\n"}, "y\n"}, LineCase{"escSplitFromTheLineEnd", {"\x1b", "\n"}, "\n"},
        LineCase{"unfinishedThenAFreshSequence", {"\x1b[", "\x1b[Dy\n"}, "y\n"},
        LineCase{"emptyReadsBetween", {"\x1b", "", "[D", "", "y\n"}, "y\n"},
        LineCase{"sequenceEndedTheReadBefore", {"\x1b[D", "[Dy\n"}, "[Dy\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
