// A scripted rand for end-to-end tests: every deal is known.
// The C library's rand and srand are replaced at link time by a script. The first deal turns the start
// arrangement into the solved one with the gap one cell early (a chain of
// exchanges of neighbouring cells), every later deal exchanges the last two
// cells of the solved board. Either way one "j" wins.
#include <cstdlib>

namespace {
int dealsStarted = 0;
int drawsMade = 0;

// The four draws of one attempt, as rand() values (coordinate minus one).
int scriptedDraw(int deal, int draw)
{
    const int attempt = draw / 4;
    const int which = draw % 4; // row 1, row 2, column 1, column 2
    int first = 0, second = 0;  // cells in reading order, from 0
    if (deal == 1 && attempt < 14) {
        first = attempt;
        second = attempt + 1;
    } else if (deal > 1 && attempt == 0) {
        first = 14;
        second = 15;
    } else {
        return 0; // the same cell twice: the attempt changes nothing
    }
    switch (which) {
    case 0: return first / 4;
    case 1: return second / 4;
    case 2: return first % 4;
    default: return second % 4;
    }
}
} // namespace

extern "C" void srand(unsigned)
{
    ++dealsStarted;
    drawsMade = 0;
}

extern "C" int rand() { return scriptedDraw(dealsStarted, drawsMade++); }
