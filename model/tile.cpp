// Tile and MoveKey: small value holders for a label and a key text.
#include "tile.h"

#include <ostream>
#include <utility>

Tile::Tile(Text label) : label_(std::move(label)) {}

Text Tile::label() const { return label_; }

std::ostream& operator<<(std::ostream& out, const Tile& tile) { return out << tile.label_; }

MoveKey::MoveKey(Text text) : text_(std::move(text)) {}

Text MoveKey::text() const { return text_; }
