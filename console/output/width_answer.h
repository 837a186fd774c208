// What the width answer means: how wide the screen draws the frame, and what its text becomes for that.
#pragma once

#include "console/text_encoding.h"
#include "screen_buffer.h"
#include "terminal_text.h"

// The frame-width rule: one frame character written from a line's start took
// the cursor `columnsMoved` columns on; two is a wide frame, as on a GBK console.
AmbiguousWidth frameWidth(int columnsMoved);

// A screen that reads `text` draws the frame `width`: in UTF-8 the converter
// fits the text to that width. In GBK the game's text goes out as stored,
// which is right where the frame is drawn two columns wide, as a GBK console
// draws it; a narrow one (a GBK locale in a terminal that draws ambiguous
// characters one column wide) would squeeze every frame line and tile to half
// its width, and the grid apart: there the text goes through the converter
// after all, still GBK, for its filler columns and ASCII digits.
void takeWidthAnswer(ScreenBuffer& screen, TextEncoding text, AmbiguousWidth width);
