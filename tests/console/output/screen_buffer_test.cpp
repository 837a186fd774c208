// Standard output's buffer: when bytes go out, and how they are converted.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/output/screen_buffer.h"

namespace {

std::vector<std::string> writes;

bool record(const char* data, std::size_t size)
{
    writes.emplace_back(data, size);
    return true;
}

class ScreenBufferTest : public testing::Test {
protected:
    void SetUp() override { writes.clear(); }

    ScreenBuffer buffer{record, record};
    std::ostream out{&buffer};
};

TEST_F(ScreenBufferTest, NothingGoesOutBeforeAFlushAndEachFlushIsOneWrite)
{
    out << "\xA9\xB0\xA9\xA4"
        << "abc";
    EXPECT_TRUE(writes.empty());
    out << std::endl;
    out << "next" << std::flush;
    out.flush(); // nothing pending: no empty write
    EXPECT_EQ(writes,
              (std::vector<std::string>{"\xA9\xB0\xA9\xA4"
                                        "abc\n",
                                        "next"}));
}

TEST_F(ScreenBufferTest, OnATerminalAWholeFrameGoesOutInOneWriteWhenPresented)
{
    buffer.holdUntilPresent();
    out << "\x1b[H\x1b[2J"
        << "line 1" << std::endl
        << "line 2" << std::endl
        << "indent";
    out.flush();
    EXPECT_TRUE(writes.empty()) << "ends of line keep the frame";
    EXPECT_TRUE(buffer.present());
    EXPECT_TRUE(buffer.present()); // nothing pending: no empty write
    EXPECT_EQ(writes, (std::vector<std::string>{"\x1b[H\x1b[2Jline 1\nline 2\nindent"}));
}

// The screen's column after what was written: a byte a column from the
// last line start; a clear that homes the cursor starts from the first,
// and one that does not goes on from where the text before it left it,
// each time from that place, whatever it was the pass before.
TEST_F(ScreenBufferTest, TheColumnCountsFromTheLastLineStartAndAClearFromWhereItLeavesTheCursor)
{
    buffer.holdUntilPresent();
    static const char home[] = "\x1b[H\x1b[2J";
    static const char erase[] = "\x1b[2J";
    struct Step {
        const char* before; // written first
        const char* clear;  // then a pass begun with it
        const char* after;  // then this
        int column;
    };
    for (const Step& step : {Step{"ab", home, "", 0}, Step{"abcd", home, "xyz", 3}, Step{"abc", erase, "", 6},
                             Step{"\nab", erase, "x", 3}, Step{"abcde", erase, "", 8}, Step{"a\tb", erase, "", 17},
                             Step{"\n", erase, "", 0}, Step{"\n", home, "x\b", 0}}) {
        SCOPED_TRACE(std::string(step.before) + "|" + step.after);
        out << step.before;
        buffer.beginPass(step.clear, std::char_traits<char>::length(step.clear));
        out << step.after;
        EXPECT_EQ(buffer.column(), step.column);
        EXPECT_TRUE(buffer.present());
    }
}

TEST_F(ScreenBufferTest, ALineIsOpenWhereTheTextWrittenOrPendingEndsWithinOne)
{
    EXPECT_FALSE(buffer.lineOpen()) << "nothing written";
    out << "prompt";
    EXPECT_TRUE(buffer.lineOpen()) << "pending";
    out << std::endl;
    EXPECT_FALSE(buffer.lineOpen()) << "written, ended";
    buffer.holdUntilPresent();
    out << "board" << std::endl << "indent";
    EXPECT_TRUE(buffer.present());
    EXPECT_TRUE(buffer.lineOpen()) << "written, open";
    out << std::endl;
    EXPECT_FALSE(buffer.lineOpen()) << "ended, pending";
}

TEST_F(ScreenBufferTest, LineFeedsGoOutAsCrLfWhileAskedStoredOrConverted)
{
    buffer.holdUntilPresent();
    buffer.endLinesWithCrLf(true);
    out << "\nab\n\ncd";
    buffer.present();
    buffer.convertTo(TextEncoding::utf8);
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
    buffer.convertTo(TextEncoding::utf8);
    buffer.setWidth(AmbiguousWidth::wide);
    out << "a\xA9" << std::flush;
    EXPECT_EQ(writes, (std::vector<std::string>{"a"}));
    out << "\xA4" << std::flush;
    out << "\xA1" << std::flush; // a lead byte alone: nothing to write yet
    buffer.finish();             // the output ends inside a character
    EXPECT_EQ(writes, (std::vector<std::string>{"a", "─", "\uFFFD"}));
}

// Passes on a terminal: kept as written, put back whole, and replaced by the
// notice in a window too small for them.
class PassTest : public ScreenBufferTest {
protected:
    void SetUp() override
    {
        ScreenBufferTest::SetUp();
        buffer.holdUntilPresent();
        buffer.fitPasses({"small", "need ", "have "});
    }

    // A pass of three lines, 6 columns at the widest, after an off-board message and a clear.
    void writePass(const std::string& last = "indent")
    {
        out << "moved off\n" << clear;
        buffer.beginPass();
        out << "board" << std::endl << "help" << std::endl << last;
    }

    const std::string clear = "<CLEAR>";
};

TEST_F(PassTest, APassThatFitsGoesOutAsWrittenAndAgainWholeAfterAClear)
{
    buffer.setWindow({6, 3});
    writePass();
    EXPECT_TRUE(buffer.presentPass());
    EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
    EXPECT_EQ(writes, (std::vector<std::string>{"moved off\n<CLEAR>board\nhelp\nindent", "<CLEAR>board\nhelp\nindent"}))
        << "the message before the clear is not part of the pass";
}

TEST_F(PassTest, AWindowTooSmallGetsTheNoticeAndTheNextFitTheBoard)
{
    const struct {
        WindowSize window;
        std::string shown;
    } cases[] = {
        {{5, 3}, "<CLEAR>small\nneed 6x3\nhave 5x3"},
        {{6, 2}, "<CLEAR>small\nneed 6x3\nhave 6x2"},
        {{6, 3}, "<CLEAR>board\nhelp\nindent"},
        {{0, 0}, "<CLEAR>board\nhelp\nindent"},
    };
    writePass();
    EXPECT_TRUE(buffer.presentPass());
    for (const auto& c : cases) {
        writes.clear();
        buffer.setWindow(c.window);
        EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
        EXPECT_EQ(writes, (std::vector<std::string>{c.shown}));
    }
    writes.clear();
    buffer.setWindow({5, 3});
    writePass("indent!");
    EXPECT_TRUE(buffer.presentPass());
    EXPECT_EQ(writes, (std::vector<std::string>{"moved off\n<CLEAR>small\nneed 7x3\nhave 5x3"}))
        << "a pass of its own measures";
}

// The question written after the pass goes out after whatever showed in its
// place; the window had to hold it too.
TEST_F(PassTest, APassWithAQuestionUnderItIsFittedForBoth)
{
    const struct {
        WindowSize window;
        std::string shown;
    } cases[] = {
        {{10, 5}, "moved off\n<CLEAR>board\nhelp\nindent"},
        {{9, 5}, "moved off\n<CLEAR>small\nneed 10x5\nhave 9x5"},
        {{10, 4}, "moved off\n<CLEAR>small\nneed 10x5\nhave 10x4"},
    };
    for (const auto& c : cases) {
        writes.clear();
        buffer.setWindow(c.window);
        writePass();
        EXPECT_TRUE(buffer.presentPass("question?"));
        out << std::endl << "question?";
        EXPECT_TRUE(buffer.present());
        EXPECT_EQ(writes, (std::vector<std::string>{c.shown, "\nquestion?"}));
    }
}

TEST_F(PassTest, NothingGoesOutAgainWithoutAWholePass)
{
    EXPECT_FALSE(buffer.keepsAPass());
    EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
    EXPECT_TRUE(writes.empty()) << "no pass yet";

    writePass();
    EXPECT_TRUE(buffer.presentPass());
    EXPECT_TRUE(buffer.keepsAPass());
    buffer.forgetPass();
    EXPECT_FALSE(buffer.keepsAPass());
    writes.clear();
    EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
    EXPECT_TRUE(writes.empty()) << "a forgotten pass";

    // A pass cut in two by a full buffer cannot be kept whole, and the one
    // before it is not the board any more.
    writePass("first");
    EXPECT_TRUE(buffer.presentPass());
    out << clear;
    buffer.beginPass();
    out << std::string(30000, 'x');
    EXPECT_TRUE(buffer.presentPass());
    EXPECT_FALSE(buffer.keepsAPass());
    writes.clear();
    EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
    EXPECT_TRUE(writes.empty());
}

// The kept pass stays as it was shown, its clear straight before it,
// whatever is written after it, a text that fills the buffer many times over
// included.
TEST_F(PassTest, AKeptPassStaysWholeWhateverIsWrittenAfterIt)
{
    for (const std::size_t after : {0, 10, 30000}) {
        SCOPED_TRACE(after);
        writes.clear();
        out << "moved off\n";
        buffer.beginPass(clear.data(), clear.size());
        out << "board" << std::endl << "help" << std::endl << "indent";
        EXPECT_TRUE(buffer.presentPass());
        out << std::string(after, 'x');
        EXPECT_TRUE(buffer.present());
        writes.clear();
        EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
        EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
        EXPECT_EQ(writes, (std::vector<std::string>{"<CLEAR>board\nhelp\nindent", "<CLEAR>board\nhelp\nindent"}));
    }
}

TEST_F(PassTest, APassBegunBeforeAnEarlyPresentIsStillKept)
{
    // As when the terminal is measured on the first blank screen.
    out << clear;
    buffer.beginPass();
    EXPECT_TRUE(buffer.present());
    out << "board" << std::endl << "indent";
    EXPECT_TRUE(buffer.presentPass());
    writes.clear();
    EXPECT_TRUE(buffer.presentPassAgain(clear.data(), clear.size()));
    EXPECT_EQ(writes, (std::vector<std::string>{"<CLEAR>board\nindent"}));
}

} // namespace
