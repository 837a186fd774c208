// The box-drawing stroke the console works with: it measures a terminal with it, and fills frames out with it.
#pragma once

namespace boxDrawing {

// The horizontal stroke ─. Like every frame character it is one of Unicode's
// East Asian "ambiguous" characters, which a terminal may draw one column wide
// or two: written from the first column, where the cursor lands says which.
// On a terminal that draws the frame one column wide, it is also the filler
// that carries a frame's line on through the extra column.
inline constexpr char horizontalStrokeGbk[] = "\xA9\xA4";
inline constexpr char32_t horizontalStroke = 0x2500;

} // namespace boxDrawing
