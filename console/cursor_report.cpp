// The cursor position report parser.
#include "cursor_report.h"

namespace {

// Reads up to four digits at `at`; false when there are none or too many.
bool readNumber(const unsigned char* bytes, std::size_t size, std::size_t& at, int& value)
{
    const std::size_t begin = at;
    value = 0;
    while (at < size && bytes[at] >= '0' && bytes[at] <= '9') {
        // A fifth digit fails the whole number, so value stays at 9999 or below and cannot
        // overflow.
        if (at - begin == 4)
            return false;
        value = value * 10 + (bytes[at] - '0');
        ++at;
    }
    return at > begin;
}

} // namespace

CursorReport findCursorReport(const unsigned char* bytes, std::size_t size)
{
    // A start that fails is dropped and the search goes on at the next byte, so a report behind a
    // broken one is still found: in ESC [ 5 ESC [ 3 ; 7 R the second ESC gives start 3 and length
    // 6. Adding 1 to start, not taking 1 from size, keeps the bound right for size 0.
    for (std::size_t start = 0; start + 1 < size; ++start) {
        if (bytes[start] != 0x1B || bytes[start + 1] != '[')
            continue;
        std::size_t at = start + 2;
        int row = 0, column = 0;
        if (!readNumber(bytes, size, at, row) || at >= size || bytes[at] != ';')
            continue;
        ++at;
        if (!readNumber(bytes, size, at, column) || at >= size || bytes[at] != 'R')
            continue;
        CursorReport report;
        report.found = true;
        report.row = row;
        report.column = column;
        report.start = start;
        report.length = at + 1 - start;
        return report;
    }
    return {};
}
