// Finds a terminal's cursor position report (ESC [ row ; column R) among other input.
#pragma once

#include <cstddef>

struct CursorReport {
    bool found = false;
    int row = 0;
    int column = 0;
    std::size_t start = 0;  // where the report begins in the bytes
    std::size_t length = 0; // how many bytes it takes
};

// The first complete report in the bytes; everything else in them is key
// presses that arrived meanwhile. Numbers beyond 9999 are no report.
CursorReport findCursorReport(const unsigned char* bytes, std::size_t size);
