// Finding the terminal's cursor position report among key presses.
#include <string>

#include <gtest/gtest.h>

#include "console/input/cursor_report.h"

namespace {

// Byte strings go through findCursorReport, which has to pick out ESC [ row ; column R wherever it
// stands; the tables check both its numbers and the stretch of bytes it takes up among the keys.
CursorReport find(const std::string& bytes)
{
    return findCursorReport(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(CursorReport, FoundAloneOrAmongKeys)
{
    const struct {
        std::string bytes;
        int row, column;
        // For ki, the report and j, the start is 2 and the length 6 (ESC [ 1 ; 2 R); the j behind
        // it is not counted.
        std::size_t start, length;
    } cases[] = {
        {"\x1b[1;3R", 1, 3, 0, 6},        {"\x1b[24;2R", 24, 2, 0, 7},
        {"ki\x1b[1;2Rj", 1, 2, 2, 6},     {"\x1b[A\x1b[12;80R", 12, 80, 3, 8}, // an arrow key came first
        {"\x1b[1;\x1b[5;3R", 5, 3, 4, 6},                                      // a broken start, then the report
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const CursorReport report = find(c.bytes);
        ASSERT_TRUE(report.found);
        EXPECT_EQ(report.row, c.row);
        EXPECT_EQ(report.column, c.column);
        EXPECT_EQ(report.start, c.start);
        EXPECT_EQ(report.length, c.length);
    }
}

TEST(CursorReport, HalfAnswersAndGarbageAreNoReport)
{
    // Near misses: cut off early, a number left out, another final byte, no ESC. A row of 99999 is
    // refused although its form is right.
    for (const std::string bytes : {"", "\x1b", "\x1b[", "\x1b[1;", "\x1b[1;3", "\x1b[;3R", "\x1b[1;R", "\x1b[1R",
                                    "\x1b[1;3r", "\x1b[99999;1R", "1;3R", "\x1b[1;3~", "garbage"}) {
        EXPECT_FALSE(find(bytes).found) << testing::PrintToString(bytes);
    }
}

} // namespace
