// The board: which tile lies in which cell, and how many slides since the deal.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "arrangement.h"
#include "tile.h"

class Board {
public:
    // The start arrangement: the gap in (1, 1), then tiles 1 to 15 in reading order.
    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Deals a new game from the current arrangement, seeded from the clock.
    void shuffle();
    // The deal itself: 51 swap attempts drawn from rand() after srand(seed),
    // then one repair exchange if slides could not solve the result.
    void deal(unsigned seed);

    bool isSolved() const;

    // Slides the gap's neighbour named by the key into the gap. False only
    // when the key is a move key and no tile lies on that side.
    bool move(MoveKey key);
    // Moves the tile at (row + rowStep, column + columnStep) into (row, column),
    // or writes the off-board message when that cell is outside the board.
    bool slide(int row, int column, int rowStep, int columnStep);

    // Prints the framed grid with the step counter, nine lines, GBK bytes.
    void draw() const;
    void draw(std::ostream& out) const;

    // The arrangement as tile numbers, and a way to lay one out: both move
    // pointers only, no tile is created or copied.
    Arrangement arrangement() const;
    void arrange(const Arrangement& cells);
    const Tile& tileAt(int row, int column) const { return *cells[row][column]; }
    std::int32_t stepCount() const { return steps; }

private:
    // The deal's two steps: the drawn exchanges, then the repair if needed.
    void drawExchanges(unsigned seed);
    void makeSolvable();
    void swapCells(int row1, int column1, int row2, int column2);

    // Rows and columns 1 to 4 hold the tiles; row 0 and column 0 stay null.
    std::unique_ptr<Tile> cells[5][5];
    std::int32_t steps = 0;
};

// The program's one board, created after the label and key tables.
extern Board gameBoard;
