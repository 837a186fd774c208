// The moves: a key names a direction, and the gap's neighbour slides into the gap.
#include <iostream>

#include "board.h"
#include "display/screen_texts.h"

namespace {

struct Direction {
    int rowStep;
    int columnStep;
};

// By position in moveKeys: i brings the tile below the gap up, k the tile above
// down, j the tile on the right to the left, l the tile on the left to the right.
constexpr Direction directions[moveKeyCount] = {{+1, 0}, {-1, 0}, {0, +1}, {0, -1}};

bool onBoard(int coordinate) { return coordinate >= 1 && coordinate <= 4; }

} // namespace

bool Board::move(MoveKey key)
{
    int gapRow = 0;
    int gapColumn = 0;
    for (int row = 1; row <= 4 && gapRow == 0; ++row) {
        for (int column = 1; column <= 4; ++column) {
            if (cells[row][column]->isLabelled(tileLabels[0])) {
                gapRow = row;
                gapColumn = column;
                break;
            }
        }
    }
    if (gapRow == 0)
        return true; // no gap on the board: nothing can slide

    const Text text = key.text();
    for (int position = 0; position < moveKeyCount; ++position) {
        if (sameBytes(text, moveKeys[position])) {
            const Direction d = directions[position];
            return slide(gapRow, gapColumn, d.rowStep, d.columnStep);
        }
    }
    return true;
}

bool Board::slide(int row, int column, int rowStep, int columnStep)
{
    const int fromRow = row + rowStep;
    const int fromColumn = column + columnStep;
    if (!onBoard(fromRow) || !onBoard(fromColumn)) {
        std::cout << screen::offBoardMessage << std::endl;
        return false;
    }
    swapCells(fromRow, fromColumn, row, column);
    ++steps;
    return true;
}
