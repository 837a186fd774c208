// The board's life: construction in the start arrangement, the deal, the win test.
#include "board.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

constexpr int swapAttempts = 51;

int cellRow(int index) { return index / 4 + 1; }
int cellColumn(int index) { return index % 4 + 1; }

int tileNumberOf(const Tile& tile)
{
    const Text label = tile.label();
    for (int k = 0; k < tileCount; ++k)
        if (label == tileLabels[k])
            return k;
    return -1;
}

int drawCoordinate() { return std::rand() % 4 + 1; }

} // namespace

Board::Board()
{
    int labelIndex = 0;
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column)
            cells[row][column] = std::make_unique<Tile>(tileLabels[labelIndex++]);
}

Board::~Board() = default;

void Board::shuffle() { deal(static_cast<unsigned>(std::time(nullptr))); }

void Board::deal(unsigned seed)
{
    steps = 0;
    drawExchanges(seed);
    makeSolvable();
}

void Board::drawExchanges(unsigned seed)
{
    std::srand(seed);
    // Four draws an attempt, each a statement of its own, in this order, and
    // all four even when they name one cell twice: the known-deal games that
    // the end-to-end tests and the benchmark play (`tavrelin_scripted`) take
    // their rand from tests/support/scripted_rand.cpp, which hands out row 1,
    // row 2, column 1, column 2 in turn, four an attempt.
    for (int attempt = 0; attempt < swapAttempts; ++attempt) {
        const int row1 = drawCoordinate();
        const int row2 = drawCoordinate();
        const int column1 = drawCoordinate();
        const int column2 = drawCoordinate();
        if (row1 == row2 && column1 == column2)
            continue;
        swapCells(row1, column1, row2, column2);
    }
}

// Any two cells may be exchanged, so about half of all deals could never be
// solved, and a game has no other way out than a win. Exchanging two tiles
// that are not the gap flips the permutation's parity and leaves the gap where
// it is, which makes such a deal solvable.
void Board::makeSolvable()
{
    const Arrangement current = arrangement();
    if (isSolvable(current))
        return;
    int first = -1;
    for (int k = 0; k < tileCount; ++k) {
        if (current[k] == 0)
            continue;
        if (first < 0) {
            first = k;
            continue;
        }
        swapCells(cellRow(first), cellColumn(first), cellRow(k), cellColumn(k));
        return;
    }
}

bool Board::isSolved() const
{
    // Cell k (from 0, in reading order) holds tile k + 1, and the last the gap.
    int expected = 1;
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            if (!cells[row][column]->isLabelled(tileLabels[expected % tileCount]))
                return false;
            ++expected;
        }
    }
    return true;
}

Arrangement Board::arrangement() const
{
    Arrangement result{};
    for (int k = 0; k < tileCount; ++k)
        result[k] = tileNumberOf(*cells[cellRow(k)][cellColumn(k)]);
    return result;
}

void Board::arrange(const Arrangement& wanted)
{
    // Selection by swaps: bring the wanted tile into each cell in turn.
    for (int k = 0; k < tileCount; ++k) {
        for (int j = k; j < tileCount; ++j) {
            if (tileNumberOf(*cells[cellRow(j)][cellColumn(j)]) == wanted[k]) {
                swapCells(cellRow(k), cellColumn(k), cellRow(j), cellColumn(j));
                break;
            }
        }
    }
}

void Board::swapCells(int row1, int column1, int row2, int column2)
{
    std::swap(cells[row1][column1], cells[row2][column2]);
}
