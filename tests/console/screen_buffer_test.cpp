// Standard output's buffer: when bytes go out, and how they are converted.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/screen_buffer.h"

namespace {

// Drives a ScreenBuffer through an ordinary std::ostream and checks which bytes go out, and in how
// many writes. What the buffer hands on is appended to one shared list, which SetUp empties before
// each test. The tests compare that list exactly where the split into writes matters, and joined
// where only the bytes do.
std::vector<std::string> writes;

bool record(const char* data, std::size_t size)
{
    writes.emplace_back(data, size);
    return true;
}

class ScreenBufferTest : public testing::Test {
protected:
    void SetUp() override { writes.clear(); }

    // Both functions given are the recorder, so output through either one is seen. The buffer
    // stands before the stream that points to it, so it is built first and destroyed last.
    ScreenBuffer buffer{record, record};
    std::ostream out{&buffer};
};

TEST_F(ScreenBufferTest, NothingGoesOutBeforeAFlushAndEachFlushIsOneWrite)
{
    out << "\xA9\xB0\xA9\xA4" << "abc";
    EXPECT_TRUE(writes.empty());
    out << std::endl;
    out << "next" << std::flush;
    out.flush(); // nothing pending: no empty write
    // The literal is split because a, b and c are hex digits and would be read into the \xA4
    // escape.
    EXPECT_EQ(writes, (std::vector<std::string>{"\xA9\xB0\xA9\xA4" "abc\n", "next"}));
}

TEST_F(ScreenBufferTest, OnATerminalAWholeFrameGoesOutInOneWriteWhenPresented)
{
    buffer.holdUntilPresent();
    out << "\x1b[H\x1b[2J" << "line 1" << std::endl << "line 2" << std::endl << "indent";
    out.flush();
    EXPECT_TRUE(writes.empty()) << "ends of line keep the frame";
    EXPECT_TRUE(buffer.present());
    EXPECT_TRUE(buffer.present()); // nothing pending: no empty write
    EXPECT_EQ(writes, (std::vector<std::string>{"\x1b[H\x1b[2Jline 1\nline 2\nindent"}));
}

TEST_F(ScreenBufferTest, LineFeedsGoOutAsCrLfWhileAskedStoredOrConverted)
{
    buffer.holdUntilPresent();
    buffer.endLinesWithCrLf(true);
    out << "\nab\n\ncd";
    buffer.present();
    buffer.convertTo(TerminalEncoding::utf8);
    // The frame character ends its line, so no blank filler follows it even at narrow width.
    out << "\xA9\xA6\n";
    buffer.present();
    buffer.endLinesWithCrLf(false);
    out << "e\n";
    buffer.present();
    EXPECT_EQ(writes, (std::vector<std::string>{"\r\nab\r\n\r\ncd", "│\r\n", "e\n"}));
}

TEST_F(ScreenBufferTest, HeldTextStillGoesOutWhenTheBufferIsFull)
{
    buffer.holdUntilPresent();
    const std::string text(20000, 'x');
    out << text << std::endl;
    buffer.present();
    std::string joined;
    for (const std::string& piece : writes)
        joined += piece;
    EXPECT_EQ(joined, text + "\n");
}

TEST_F(ScreenBufferTest, MoreThanTheBufferHoldsLosesNothing)
{
    std::string text;
    // Lines of 10 to 13 bytes, 37890 in all.
    for (int i = 0; i < 3000; ++i)
        text += "\xA2\xB1|line " + std::to_string(i) + "\n";
    out << text << std::flush;
    std::string joined;
    for (const std::string& piece : writes)
        joined += piece;
    EXPECT_EQ(joined, text);
    EXPECT_GT(writes.size(), 1u);
}

TEST_F(ScreenBufferTest, ConvertedTextKeepsACharacterSplitAcrossFlushes)
{
    buffer.convertTo(TerminalEncoding::utf8);
    // At narrow width the pair A9 A4 would come out as two strokes, not one.
    buffer.converter()->setWidth(AmbiguousWidth::wide);
    out << "a\xA9" << std::flush;
    EXPECT_EQ(writes, (std::vector<std::string>{"a"}));
    out << "\xA4" << std::flush;
    out << "\xA1" << std::flush; // a lead byte alone: nothing to write yet
    buffer.finish();             // the output ends inside a character
    EXPECT_EQ(writes, (std::vector<std::string>{"a", "─", "\uFFFD"}));
}

} // namespace
