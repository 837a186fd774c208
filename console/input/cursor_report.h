// The terminal's cursor position report (ESC [ row ; column R), among other input or as one sequence.
#pragma once

#include <cstddef>

class EscapeSequence;

struct CursorReport {
    bool found = false;
    int row = 0;
    int column = 0;
    std::size_t start = 0;  // where the report begins in the bytes
    std::size_t length = 0; // how many bytes it takes
};

// Whether a sequence that the escape grammar read whole is a report, and its
// numbers: one to four digits each, so numbers beyond 9999 are no report.
// (Where it was among the bytes is for the reader to say.)
CursorReport cursorReportIn(const EscapeSequence& sequence);

// The first complete report in the bytes; everything else in them is key
// presses that arrived meanwhile.
CursorReport findCursorReport(const unsigned char* bytes, std::size_t size);
