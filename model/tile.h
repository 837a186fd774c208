// The tiles, the move keys and the two tables that give them their texts.
#pragma once

#include <array>
#include <iosfwd>
#include <string_view>

#include "text.h"

// One of the sixteen pieces on the board; the gap is the tile labelled with
// tileLabels[0]. Tiles are made only by the board and never copied.
class Tile {
public:
    explicit Tile(Text label);
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    Text label() const;
    // Whether the tile carries this label: a comparison, with no copy made.
    bool isLabelled(const Text& label) const { return sameBytes(label_, label); }
    // The label's bytes for drawing, a view that lives as long as the tile:
    // a pass draws sixteen labels and copies none.
    std::string_view labelBytes() const { return label_; }

    friend std::ostream& operator<<(std::ostream& out, const Tile& tile);

private:
    Text label_;
};

// One key press, held as text, on its way from the game loop to Board::move.
class MoveKey {
public:
    explicit MoveKey(Text text);

    Text text() const;

private:
    Text text_;
};

inline constexpr int tileCount = 16;
inline constexpr int moveKeyCount = 4;

// Entry 0 is the gap's label (the ideographic space), entry k that of tile k.
// Every entry is two GBK bytes and two screen columns.
extern const std::array<Text, tileCount> tileLabels;

// The four move keys; position p (1 to 4) is index p - 1: i, k, j, l.
extern const std::array<Text, moveKeyCount> moveKeys;
