// Tiles, move keys and their tables.
#include <array>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "model/tile.h"

namespace {

// Spells the expected GBK bytes without consulting tileLabels, so a wrong table entry cannot
// confirm itself. For k = 1 the result is A2 B1, for k = 15 it is A2 BF; k = 0 needs its own
// branch because the sum would give A2 B0.
std::string expectedLabelBytes(int k)
{
    if (k == 0)
        return "\xA1\xA1"; // ideographic space
    return std::string{'\xA2', static_cast<char>(0xB0 + k)};
}

TEST(TileLabels, EveryTileKeepsItsGbkLabel)
{
    for (int k = 0; k < tileCount; ++k) {
        SCOPED_TRACE(k);
        const Tile tile(tileLabels[k]);
        EXPECT_EQ(tile.label(), expectedLabelBytes(k));
    }
}

TEST(TileLabels, WritingTilesWritesTheirLabelsAndYieldsTheSameStream)
{
    std::ostringstream out;
    std::string expected;
    for (int k = 0; k < tileCount; ++k) {
        const Tile tile(tileLabels[k]);
        std::ostream& yielded = out << tile;
        EXPECT_EQ(&yielded, &out);
        expected += expectedLabelBytes(k);
    }
    // Sixteen labels of two bytes each. The literal also catches a changed tileCount, which the
    // loop would follow silently.
    EXPECT_EQ(out.str().size(), 32u);
    EXPECT_EQ(out.str(), expected);
}

TEST(TileLabels, ChangingTheReturnedCopyLeavesTheTileAlone)
{
    const Tile tile(tileLabels[5]);
    Text copy = tile.label();
    copy[1] = 'x';
    copy += "more";
    EXPECT_EQ(tile.label(), expectedLabelBytes(5));
}

TEST(MoveKeys, TableHoldsTheFourLowerCaseLetters) { EXPECT_EQ(moveKeys, (std::array<Text, 4>{"i", "k", "j", "l"})); }

TEST(MoveKeys, CopiesAreIndependentValues)
{
    auto original = std::make_unique<MoveKey>("j");
    const MoveKey copy(*original);
    EXPECT_EQ(copy.text(), "j");
    Text text = copy.text();
    text = "changed";
    EXPECT_EQ(copy.text(), "j");
    // Destroying the source before the last check shows that the copy does not refer to the
    // source's text.
    original.reset();
    EXPECT_EQ(copy.text(), "j");
}

} // namespace
