// Measuring a pass against the window, and the notice in its place.
#include <string>

#include <gtest/gtest.h>

#include "console/output/window_fit.h"

namespace {

TEST(WindowFit, TheTextsSizeAndWhetherItFits)
{
    const struct {
        std::string text;
        WindowSize window;
        int columns, rows;
        bool fits;
    } cases[] = {
        {"abc\nde\n\nfghij", {5, 4}, 5, 4, true},
        {"abc\nde\n\nfghij", {4, 4}, 5, 4, false},  // one column short
        {"abc\nde\n\nfghij", {80, 3}, 5, 4, false}, // one row short
        {"abc\nde\n\nfghij", {0, 0}, 5, 4, true},   // a window of unknown size takes anything
        {"abc\nde\n\nfghij", {2, 0}, 5, 4, true},
        {"abc\nde\n\nfghij", {0, 2}, 5, 4, true},
        {"\xA1\xA1\xA9\xA6x", {5, 1}, 5, 1, true}, // a column per stored byte
        {"ab\n", {2, 2}, 2, 2, true},              // the cursor's line after the last line end
        {"ab\n", {2, 1}, 2, 2, false},
        {"", {1, 1}, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " in " + std::to_string(c.window.columns) + "x" +
                     std::to_string(c.window.rows));
        const WindowSize size = sizeOfText(c.text.data(), c.text.size());
        EXPECT_EQ(size.columns, c.columns);
        EXPECT_EQ(size.rows, c.rows);
        EXPECT_EQ(fitsIn(size, c.window), c.fits);
    }
}

// The question starts on the line under the text; the typed answer's first
// byte goes after its last line, and the answer's line end moves the cursor
// to a line of its own.
TEST(WindowFit, AQuestionUnderTheTextNeedsRoomForTheAnswerToo)
{
    const struct {
        WindowSize text;
        std::string question;
        int columns, rows;
    } cases[] = {
        {{5, 4}, "abc", 5, 6},         // the text the widest
        {{5, 4}, "abcd", 5, 6},        // the answer's byte in the text's last column
        {{5, 4}, "abcde", 6, 6},       // and one past it
        {{5, 4}, "abcdefg\nab", 7, 7}, // a question of two lines, its first the widest
        {{5, 4}, "ab\nabcdefg", 8, 7}, // the answer after the last line
        {{51, 12}, std::string(55, 'q'), 56, 14},
        {{57, 12}, std::string(55, 'q'), 57, 14},
        {{0, 1}, "", 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.question) + " under " + std::to_string(c.text.columns) + "x" +
                     std::to_string(c.text.rows));
        const WindowSize size = sizeWithQuestionUnder(c.text, c.question.c_str());
        EXPECT_EQ(size.columns, c.columns);
        EXPECT_EQ(size.rows, c.rows);
    }
}

TEST(WindowFit, TheNoticeSaysBothSizesOnThreeLines)
{
    const SmallWindowNotice notice{"\xB4\xB0\xBF\xDA\xCC\xAB\xD0\xA1", "\xD0\xE8\xD2\xAA ", "\xCF\xD6\xD3\xD0 "};
    const struct {
        WindowSize needed, have;
        std::string shown;
    } cases[] = {
        {{52, 12}, {30, 10}, "\xB4\xB0\xBF\xDA\xCC\xAB\xD0\xA1\n\xD0\xE8\xD2\xAA 52x12\n\xCF\xD6\xD3\xD0 30x10"},
        {{51, 12}, {1, 1}, "\xB4\xB0\xBF\xDA\xCC\xAB\xD0\xA1\n\xD0\xE8\xD2\xAA 51x12\n\xCF\xD6\xD3\xD0 1x1"},
        {{2147483647, 2147483647},
         {65535, 65535},
         "\xB4\xB0\xBF\xDA\xCC\xAB\xD0\xA1\n\xD0\xE8\xD2\xAA 2147483647x2147483647\n\xCF\xD6\xD3\xD0 65535x65535"},
    };
    for (const auto& c : cases) {
        std::string out(smallWindowNoticeRoom(notice), '\0');
        out.resize(static_cast<std::size_t>(writeSmallWindowNotice(notice, c.needed, c.have, out.data()) - out.data()));
        EXPECT_EQ(out, c.shown);
    }
}

} // namespace
