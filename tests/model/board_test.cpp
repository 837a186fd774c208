// The board: start arrangement, win test, deal and solvability.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "model/board.h"
#include "support/cout_capture.h"

namespace {

// Checks the board through its public calls, on arrangements of 16 cells in reading order where 0
// is the gap. Deals are compared with a second working of the same rand() sequence on a plain
// array, so both sides depend on the order and number of draws. Solvability is then tested against
// thousands of real moves from the solved arrangement, which ties the parity rule to what a player
// can reach.
constexpr Arrangement startArrangement{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

bool holdsEveryTileOnce(const Arrangement& cells)
{
    // Sorting must give 0 to 15 exactly; a second 3 in place of the 4 would sort to 0, 1, 2, 3, 3,
    // 5 and differ.
    Arrangement sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    return sorted == startArrangement;
}

// The deal's 51 attempts worked out on plain data, straight from the rules:
// four draws per attempt (row, row, column, column), same-cell attempts skipped.
Arrangement exchangesOnly(Arrangement cells, unsigned seed)
{
    std::srand(seed);
    for (int attempt = 0; attempt < 51; ++attempt) {
        // Each declarator is evaluated before the next, so the draws come in a fixed order. All
        // four are taken even when the attempt is then skipped, which makes 51 * 4 = 204 draws for
        // any seed.
        const int row1 = std::rand() % 4, row2 = std::rand() % 4;
        const int column1 = std::rand() % 4, column2 = std::rand() % 4;
        if (row1 != row2 || column1 != column2)
            std::swap(cells[row1 * 4 + column1], cells[row2 * 4 + column2]);
    }
    return cells;
}

TEST(Board, StartsWithTheGapFirstAndTilesInReadingOrder)
{
    const Board board;
    EXPECT_EQ(board.arrangement(), startArrangement);
    EXPECT_EQ(board.tileAt(1, 1).label(), tileLabels[0]);
    EXPECT_EQ(board.tileAt(4, 4).label(), tileLabels[15]);
    EXPECT_FALSE(board.isSolved());
    EXPECT_EQ(board.stepCount(), 0);
}

TEST(Board, IsSolvedOnlyForTheSolvedArrangement)
{
    Board board;
    board.arrange(solvedArrangement);
    EXPECT_TRUE(board.isSolved());

    // Covers all 120 pairs of cells, those with the gap included.
    for (int a = 0; a < 16; ++a) {
        for (int b = a + 1; b < 16; ++b) {
            Arrangement nearMiss = solvedArrangement;
            std::swap(nearMiss[a], nearMiss[b]);
            board.arrange(nearMiss);
            EXPECT_FALSE(board.isSolved()) << "cells " << a + 1 << " and " << b + 1 << " exchanged";
        }
    }

    board.arrange({15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    EXPECT_FALSE(board.isSolved()) << "gap in place, tiles out of order";
}

TEST(Board, DealResetsTheStepCounter)
{
    Board board;
    // The gap starts in the first cell, where "i" and "j" both have a tile to slide. The counter
    // has to be above 0 here, or the reset below would prove nothing.
    ASSERT_TRUE(board.move(MoveKey("i")));
    ASSERT_TRUE(board.move(MoveKey("j")));
    ASSERT_EQ(board.stepCount(), 2);
    board.deal(7);
    EXPECT_EQ(board.stepCount(), 0);
    // After a deal the gap may be at an edge, so this move may fail and its result is not checked.
    board.move(MoveKey("i"));
    board.shuffle();
    EXPECT_EQ(board.stepCount(), 0);
}

TEST(Board, DealIsTheDrawnExchangesPlusAtMostOneRepair)
{
    int repaired = 0;
    for (unsigned seed : {0u, 1u, 2u, 3u, 42u, 1700000000u, 4000000000u}) {
        SCOPED_TRACE(seed);
        Board board;
        board.deal(seed);
        // Exactly 204 numbers were drawn: the next one is the 205th of the seed's sequence.
        const int nextAfterDeal = std::rand();
        // Replays the seed from its start. This relies on nextAfterDeal having been read straight
        // after the deal, before anything else drew from the shared rand() state.
        std::srand(seed);
        for (int i = 0; i < 204; ++i)
            std::rand();
        EXPECT_EQ(nextAfterDeal, std::rand());

        const Arrangement drawn = exchangesOnly(startArrangement, seed);
        const Arrangement dealt = board.arrangement();
        if (isSolvable(drawn)) {
            EXPECT_EQ(dealt, drawn);
            continue;
        }
        ++repaired;
        // The repair exchanges the first two tiles in reading order that are not the gap.
        std::vector<int> differing;
        for (int k = 0; k < 16; ++k)
            if (dealt[k] != drawn[k])
                differing.push_back(k);
        ASSERT_EQ(differing.size(), 2u);
        // With the gap in cell 0 the pair is 1 and 2, with the gap in cell 1 it is 0 and 2, and
        // with the gap further on it is 0 and 1.
        const int firstTile = drawn[0] == 0 ? 1 : 0;
        const int secondTile = drawn[firstTile + 1] == 0 ? firstTile + 2 : firstTile + 1;
        EXPECT_EQ(differing, (std::vector<int>{firstTile, secondTile}));
        EXPECT_TRUE(isSolvable(dealt));
    }
    EXPECT_GT(repaired, 0) << "the seeds above should include a deal that needed the repair";
}

TEST(Board, DealsWithTheSameSeedFromTheSameArrangementAgree)
{
    Board first, second;
    first.deal(12345);
    second.deal(12345);
    EXPECT_EQ(first.arrangement(), second.arrangement());
}

TEST(Board, DealPermutesWhateverArrangementItFinds)
{
    Board fromStart, fromSolved;
    fromSolved.arrange(solvedArrangement);
    // One seed exchanges the same cells on both boards, so the different starts should still show
    // in the results.
    fromStart.deal(99);
    fromSolved.deal(99);
    EXPECT_NE(fromStart.arrangement(), fromSolved.arrangement());
}

TEST(Board, EveryDealIsSolvableAndHoldsEachTileOnce)
{
    // The board is reused, so each deal permutes the result of the one before.
    Board board;
    for (unsigned seed = 0; seed < 2000; ++seed) {
        board.deal(seed);
        const Arrangement dealt = board.arrangement();
        ASSERT_TRUE(holdsEveryTileOnce(dealt)) << "seed " << seed;
        ASSERT_TRUE(isSolvable(dealt)) << "seed " << seed;
    }
}

// The parity rule checked against the moves themselves: whatever slides make
// stays solvable, and one exchange of two numbered tiles never is.
TEST(Solvability, AgreesWithWhatSlidesCanReach)
{
    EXPECT_TRUE(isSolvable(solvedArrangement));
    Arrangement fourteenFifteen = solvedArrangement;
    std::swap(fourteenFifteen[13], fourteenFifteen[14]);
    EXPECT_FALSE(isSolvable(fourteenFifteen));
    EXPECT_FALSE(isSolvable(startArrangement));

    const CoutCapture quiet; // off-board attempts print their message
    // A fixed seed makes the generator repeat the same walk on every run.
    std::mt19937 random(2024);
    Board board;
    board.arrange(solvedArrangement);
    for (int step = 0; step < 3000; ++step) {
        board.move(MoveKey(moveKeys[random() % 4]));
        const Arrangement reached = board.arrangement();
        ASSERT_TRUE(isSolvable(reached)) << "after " << step << " slides";

        int a = random() % 16, b = random() % 16;
        // Only an exchange of two different numbered tiles is sure to break solvability.
        // Exchanging the gap with a neighbouring tile is itself a slide, and a cell exchanged with
        // itself changes nothing.
        if (a == b || reached[a] == 0 || reached[b] == 0)
            continue;
        Arrangement exchanged = reached;
        std::swap(exchanged[a], exchanged[b]);
        ASSERT_FALSE(isSolvable(exchanged));
    }
}

} // namespace
