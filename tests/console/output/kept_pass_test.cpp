// The kept pass: what it keeps, and what it shows in a window too small for it.
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "console/output/kept_pass.h"
#include "display/screen_texts.h"
#include "model/board.h"

namespace {

class KeptPassTest : public testing::Test {
protected:
    void SetUp() override { kept.fitTo({"small", "need ", "have "}); }

    void keep(const std::string& pass) { kept.keep(pass.data(), pass.size(), sizeOfText(pass.data(), pass.size())); }

    // What shows for the kept pass with `room` bytes: the notice, or the pass as kept.
    std::string shown(std::size_t room = sizeof out) const
    {
        char* end = kept.noticeInstead(out, room);
        return end == nullptr ? std::string(kept.text(), kept.size()) : std::string(out, end);
    }

    KeptPass kept;
    mutable char out[256] = {};
    const std::string pass = "board\nhelp\nindent"; // three lines, 6 columns at the widest
};

TEST(KeptPass, KeepsNothingUntilPassesAreFitted)
{
    KeptPass kept;
    kept.keep("board", 5, {5, 1});
    EXPECT_FALSE(kept.fitting());
    EXPECT_FALSE(kept.keepsOne());
}

TEST_F(KeptPassTest, KeepsThePassWhereItLiesUntilForgotten)
{
    keep(pass);
    EXPECT_TRUE(kept.keepsOne());
    EXPECT_EQ(kept.text(), pass.data()) << "no copy";
    EXPECT_EQ(shown(), pass);
    kept.forget();
    EXPECT_FALSE(kept.keepsOne());
    EXPECT_EQ(kept.size(), 0u);
}

TEST_F(KeptPassTest, AWindowTooSmallShowsTheNoticeInItsPlace)
{
    const struct {
        WindowSize window;
        std::string shown;
    } cases[] =
        {
            {{5, 3}, "small\nneed 6x3\nhave 5x3"}, {{6, 2}, "small\nneed 6x3\nhave 6x2"},
            {{6, 3}, "board\nhelp\nindent"},       {{80, 24}, "board\nhelp\nindent"},
            {{0, 0}, "board\nhelp\nindent"}, // a window of unknown size takes anything
        };
    keep(pass);
    for (const auto& c : cases) {
        kept.setWindow(c.window);
        EXPECT_EQ(shown(), c.shown) << c.window.columns << "x" << c.window.rows;
    }
}

TEST_F(KeptPassTest, TheNextPassIsMeasuredAfresh)
{
    kept.setWindow({6, 3});
    keep(pass);
    EXPECT_EQ(shown(), pass);
    const std::string wider = "board\nhelp\nindent!", taller = "a\nb\nc\nd";
    keep(wider);
    EXPECT_EQ(shown(), "small\nneed 7x3\nhave 6x3");
    keep(taller);
    EXPECT_EQ(shown(), "small\nneed 1x4\nhave 6x3");
}

// The game's winning pass, with its texts as stored: the solved board, its
// counter showing `steps`, the key help and the input indent; the win
// question goes under it, and the answer after that.
std::string winningPass(const std::string& steps)
{
    Board board;
    board.arrange(solvedArrangement);
    std::ostringstream drawn;
    board.draw(drawn);
    std::string pass = drawn.str() + "\n" + screen::keyHelp + "\n" + screen::inputIndent;
    const std::size_t counter = pass.find("step:0\n");
    return counter == std::string::npos ? "" : pass.replace(counter + 5, 1, steps);
}

// At a key wait the window must hold the board and the key help: 51 columns
// and 12 rows, a column more for each digit of the counter past two. Under
// the win question it must hold the question too, with the answer's first
// byte, and the line the answer's end opens: 56 columns and 14 rows; from
// eight digits on, the counter's line is the widest.
TEST_F(KeptPassTest, APassFitsWhereWhatComesUnderItFitsToo)
{
    const char* const atAKeyWait = nullptr;
    const char* const atTheQuestion = screen::winQuestion;
    const struct {
        const char* steps;
        const char* question;
        WindowSize window;
        std::string shown; // "" for the pass
    } cases[] = {
        {"1", atAKeyWait, {51, 12}, ""},
        {"1", atAKeyWait, {50, 12}, "small\nneed 51x12\nhave 50x12"},
        {"1", atAKeyWait, {51, 11}, "small\nneed 51x12\nhave 51x11"},
        {"100", atAKeyWait, {51, 12}, "small\nneed 52x12\nhave 51x12"},
        {"100", atAKeyWait, {52, 12}, ""},
        {"1", atTheQuestion, {56, 14}, ""},
        {"1", atTheQuestion, {55, 14}, "small\nneed 56x14\nhave 55x14"},
        {"1", atTheQuestion, {56, 13}, "small\nneed 56x14\nhave 56x13"},
        {"1", atTheQuestion, {51, 12}, "small\nneed 56x14\nhave 51x12"}, // the board alone would fit
        {"1234567", atTheQuestion, {56, 14}, ""},
        {"12345678", atTheQuestion, {56, 14}, "small\nneed 57x14\nhave 56x14"},
        {"12345678", atTheQuestion, {57, 14}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("step:") + c.steps + (c.question ? " at the question" : " at a key wait") + " in " +
                     std::to_string(c.window.columns) + "x" + std::to_string(c.window.rows));
        const std::string pass = winningPass(c.steps);
        ASSERT_FALSE(pass.empty());
        kept.setWindow(c.window);
        if (c.question != nullptr)
            kept.keep(pass.data(), pass.size(), sizeOfText(pass.data(), pass.size()), c.question);
        else
            keep(pass);
        EXPECT_EQ(shown(), c.shown.empty() ? pass : c.shown);
    }
}

TEST_F(KeptPassTest, WithoutRoomForTheNoticeThePassShowsAsItIs)
{
    kept.setWindow({5, 3});
    keep(pass);
    const std::string notice = "small\nneed 6x3\nhave 5x3";
    const std::size_t room = smallWindowNoticeRoom({"small", "need ", "have "});
    ASSERT_GE(room, notice.size());
    EXPECT_EQ(shown(room), notice);
    EXPECT_EQ(shown(room - 1), pass);
}

} // namespace
