// Whether a pass fits the terminal's window, and what to show in its place when it does not.
#pragma once

#include <cstddef>

// A window's size in columns and rows; 0 in either means unknown.
struct WindowSize {
    int columns = 0;
    int rows = 0;
};

// What a window too small for the pass shows in its place: three lines, the
// title, then the size needed and the size there is after their labels. GBK
// bytes, converted for the terminal like every other text.
struct SmallWindowNotice {
    const char* title = "";
    const char* needed = "";
    const char* have = "";
};

// The size a piece of the game's stored text takes: its lines, and its widest
// line in columns, one per stored byte (every layout keeps that: it is what the
// fillers of a narrow terminal are for).
WindowSize sizeOfText(const char* text, std::size_t size);

// The size a text of `text`'s size takes with a question on the line under
// its last, answered by a typed line: the question's last line holds the
// answer's first byte after it, and the answer's line end takes the cursor a
// row further down. A window that holds less scrolls the text's top away.
WindowSize sizeWithQuestionUnder(WindowSize text, const char* question);

// Whether text of that size fits the window; an unknown window takes anything.
bool fitsIn(WindowSize text, WindowSize window);

// The longest notice that writeSmallWindowNotice writes for these labels.
std::size_t smallWindowNoticeRoom(const SmallWindowNotice& notice);

// Writes the notice for a text that needs `needed` into a window of `have`,
// as in "<title>\n<needed>52x12\n<have>30x10", from `out` on; where it ends.
char* writeSmallWindowNotice(const SmallWindowNotice& notice, WindowSize needed, WindowSize have, char* out);
