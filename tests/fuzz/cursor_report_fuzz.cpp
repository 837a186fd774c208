// Fuzzes the cursor position report parser with arbitrary input.
// Properties: a report found lies inside the bytes, has the ESC [ row ; column R
// shape with the numbers it gives, and parsing it alone gives it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/input/cursor_report.h"

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CursorReport report = findCursorReport(data, size);
    if (!report.found)
        return 0;
    check(report.start + report.length <= size && report.length >= 6);
    const std::string text(reinterpret_cast<const char*>(data) + report.start, report.length);
    // Leading zeros are allowed in the answer, so compare the numbers, not the bytes.
    check(text.front() == '\x1b' && text[1] == '[' && text.back() == 'R');
    check(std::stoi(text.substr(2)) == report.row);
    check(std::stoi(text.substr(text.find(';') + 1)) == report.column);
    const CursorReport again = findCursorReport(data + report.start, report.length);
    check(again.found && again.start == 0 && again.length == report.length && again.row == report.row &&
          again.column == report.column);
    return 0;
}
