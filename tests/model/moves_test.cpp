// The moves: every gap position against every key.
#include <string>

#include <gtest/gtest.h>

#include "display/screen_texts.h"
#include "model/board.h"
#include "support/cout_capture.h"

namespace {

// Runs every key from every gap position and compares the board's result, printed output,
// arrangement and step count with values worked out from a small table of gap shifts. Each case
// sets up its own board with arrange() and captures output only around the move. Two further tests
// cover a move followed by its opposite and texts that are not move keys.
const std::string offBoardMessage = std::string(screen::offBoardMessage) + "\n";

// How each key moves the gap: the tile on the far side slides in.
struct KeyEffect {
    const char* key;
    int gapRowShift;
    int gapColumnShift;
};
// The gap moves against the tile: for "i" the tile below slides up, so the gap goes down one row.
constexpr KeyEffect keyEffects[] = {{"i", +1, 0}, {"k", -1, 0}, {"j", 0, +1}, {"l", 0, -1}};

struct GapCase {
    int row;
    int column;
    // One letter for each key that would take the gap off the board; empty for the four inner
    // cells.
    const char* offBoardKeys;
};

class MoveFromGap : public testing::TestWithParam<GapCase> {
protected:
    // Tiles in reading order around a gap at the case's cell.
    static Arrangement withGapAt(int row, int column)
    {
        Arrangement cells{};
        const int gapIndex = (row - 1) * 4 + (column - 1);
        // The tile number advances only on cells that are not the gap. For a gap at (2, 2), index
        // 5, the cells become 1 to 5, 0, then 6 to 15.
        for (int k = 0, tile = 1; k < 16; ++k)
            cells[k] = k == gapIndex ? 0 : tile++;
        return cells;
    }
};

TEST_P(MoveFromGap, SlidesTheNeighbourOrReportsTheEdge)
{
    const GapCase c = GetParam();
    for (const KeyEffect& effect : keyEffects) {
        SCOPED_TRACE(effect.key);
        // A new board for each key, so that step counts and arrangements do not carry over.
        Board board;
        const Arrangement before = withGapAt(c.row, c.column);
        board.arrange(before);
        const bool offBoard = std::string(c.offBoardKeys).find(effect.key) != std::string::npos;

        const CoutCapture capture;
        const bool result = board.move(MoveKey(effect.key));
        if (offBoard) {
            EXPECT_FALSE(result);
            EXPECT_EQ(capture.text(), offBoardMessage);
            EXPECT_EQ(board.arrangement(), before);
            EXPECT_EQ(board.stepCount(), 0);
            continue;
        }
        EXPECT_TRUE(result);
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(board.stepCount(), 1);
        // Reached only for keys that stay on the board, so the index below is within 0 to 15. With
        // the gap at (2, 2), "i" takes the tile from (3, 2): index 9 is exchanged with index 5.
        const int fromRow = c.row + effect.gapRowShift, fromColumn = c.column + effect.gapColumnShift;
        const int fromIndex = (fromRow - 1) * 4 + (fromColumn - 1), gapIndex = (c.row - 1) * 4 + (c.column - 1);
        Arrangement expected = before;
        std::swap(expected[fromIndex], expected[gapIndex]);
        EXPECT_EQ(board.arrangement(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(AllCells, MoveFromGap,
                         testing::Values(GapCase{1, 1, "kl"}, GapCase{1, 2, "k"}, GapCase{1, 3, "k"},
                                         GapCase{1, 4, "kj"}, GapCase{2, 1, "l"}, GapCase{2, 2, ""}, GapCase{2, 3, ""},
                                         GapCase{2, 4, "j"}, GapCase{3, 1, "l"}, GapCase{3, 2, ""}, GapCase{3, 3, ""},
                                         GapCase{3, 4, "j"}, GapCase{4, 1, "il"}, GapCase{4, 2, "i"},
                                         GapCase{4, 3, "i"}, GapCase{4, 4, "ij"}),
                         [](const auto& info) {
                             // Row and column are single digits, so each case gets a distinct name
                             // made of letters and digits, such as gapAt23.
                             return "gapAt" + std::to_string(info.param.row) + std::to_string(info.param.column);
                         });

TEST(Moves, EachKeyUndoneByItsOppositeCountsTwo)
{
    const std::pair<const char*, const char*> opposites[] = {{"i", "k"}, {"k", "i"}, {"j", "l"}, {"l", "j"}};
    for (const auto& [key, opposite] : opposites) {
        SCOPED_TRACE(key);
        Board board;
        // From an inner cell each of the four keys has a tile to slide, so neither move can hit an
        // edge.
        board.arrange({1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}); // gap in (2, 2)
        const Arrangement before = board.arrangement();
        ASSERT_TRUE(board.move(MoveKey(key)));
        ASSERT_TRUE(board.move(MoveKey(opposite)));
        EXPECT_EQ(board.arrangement(), before);
        // Undoing a move is a step of its own and does not take the first one back off the
        // counter.
        EXPECT_EQ(board.stepCount(), 2);
    }
}

TEST(Moves, TextsThatAreNotMoveKeysChangeNothing)
{
    // The zero byte is built with a length because a "\0" literal would convert to an empty
    // string, which the list already has.
    const std::string texts[] = {"I",    "K",    "J", "L",  "x",  "1", "\r", "\x1b", std::string(1, '\0'),
                                 "\xE0", "\xFF", "",  "ii", "i ", " i"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        Board board;
        board.arrange({1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        const Arrangement before = board.arrangement();
        const CoutCapture capture;
        // An unknown text still returns true and prints nothing; in these tests false comes only
        // with the off-board message.
        EXPECT_TRUE(board.move(MoveKey(text)));
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(board.arrangement(), before);
        EXPECT_EQ(board.stepCount(), 0);
    }
}

} // namespace
