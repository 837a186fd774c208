// The game flow against a scripted console: screens, prompts and answers.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/input/key_decoder.h"
#include "display/screen_texts.h"
#include "fake_console.h"
#include "flow/game.h"
#include "model/board.h"
#include "support/cout_capture.h"

namespace {

const std::string clear = fakeConsole::clearMarker;

// Points std::cin at a string for the length of one test and empties the fake console's record
// first, so no keys or calls carry over. The board is global and is not reset here, so each test
// sets its own arrangement before play.
class Flow : public testing::Test {
protected:
    void SetUp() override
    {
        fakeConsole::reset();
        savedIn_ = std::cin.rdbuf(input_.rdbuf());
        std::cin.clear();
    }
    void TearDown() override
    {
        std::cin.rdbuf(savedIn_);
        std::cin.clear();
    }

    // Replaces the text inside the buffer std::cin already reads from, so reading starts at its
    // first byte.
    void typeIn(const std::string& text) { input_.str(text); }
    // Takes the bytes straight from the buffer: blanks are kept, and an end-of-input state left on
    // std::cin doesn't hide them. It consumes what it returns.
    std::string unread() { return std::string(std::istreambuf_iterator<char>(std::cin), {}); }

    // Deals keep the arrangement in these tests, so this is the game's deal.
    static void dealNextAs(const Arrangement& cells) { gameBoard.arrange(cells); }

    // The gap sits between 14 and 15, so the single key j, which slides 15 left, solves it.
    static constexpr Arrangement oneFromSolved{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};

    static std::string board()
    {
        // The drawing includes the step count, so the result holds only for the moment of the
        // call.
        std::ostringstream out;
        gameBoard.draw(out);
        return out.str();
    }

    // A pass with this board: from its clear to the input indent.
    static std::string pass(const std::string& board)
    {
        return clear + board + "\n" + screen::keyHelp + "\n" + screen::inputIndent;
    }

private:
    // std::cin borrows this stream's buffer, so TearDown must give the saved one back before the
    // fixture is destroyed.
    std::istringstream input_;
    std::streambuf* savedIn_ = nullptr;
};

TEST_F(Flow, TitleScreenThenAnAlreadySolvedDealShowsItsBoardAndAsks)
{
    dealNextAs(solvedArrangement);
    typeIn("");
    const CoutCapture screen;
    EXPECT_EQ(runGames(), 0);
    EXPECT_EQ(screen.text(),
              std::string(screen::bannerLine) + "\n\n\n\n" + screen::ruleLine + "\n\n" + screen::startPrompt + clear +
                  pass(board()) + "\n" + screen::winQuestion);
    EXPECT_NE(board().find("step:0"), std::string::npos);
}

TEST_F(Flow, EveryKeyMakesOnePassAndTheWinningMoveIsDrawnWithoutAKey)
{
    dealNextAs(oneFromSolved);
    const std::string firstBoard = board();
    fakeConsole::keys = {'x', 'I', 224, 72, 'j'};
    typeIn("n\n");
    const CoutCapture screen;
    EXPECT_FALSE(playOneGame());

    std::string expected;
    for (int i = 0; i < 5; ++i)
        expected += pass(firstBoard);
    expected += pass(board()) + "\n" + screen::winQuestion;
    EXPECT_EQ(screen.text(), expected);
    EXPECT_TRUE(gameBoard.isSolved());
    EXPECT_EQ(gameBoard.stepCount(), 1);
    EXPECT_NE(board().find("step:1"), std::string::npos) << "the winning slide counted";
    EXPECT_TRUE(fakeConsole::keys.empty());
    const std::vector<std::string> lastCalls(fakeConsole::calls.end() - 4, fakeConsole::calls.end());
    EXPECT_EQ(lastCalls, (std::vector<std::string>{"key", "clear", "shown", "line"}));
    EXPECT_EQ(fakeConsole::questionUnderPass, screen::winQuestion)
        << "the pass is fitted for the question written under it";
}

// Every code is turned into a one-byte text for the move: a special key's
// own code, read after its prefix, must never be i, j, k or l.
TEST_F(Flow, NoSpecialKeySlidesATile)
{
    dealNextAs(oneFromSolved);
    using namespace keycode;
    const int extended[] = {up, down, left, right, home, end, pageUp, pageDown, insert, del, f11, f12};
    fakeConsole::keys.clear();
    for (const int code : extended)
        fakeConsole::keys.insert(fakeConsole::keys.end(), {prefixExtended, code});
    for (int code = f1; code < f1 + 10; ++code)
        fakeConsole::keys.insert(fakeConsole::keys.end(), {prefixFunction, code});
    fakeConsole::keys.insert(fakeConsole::keys.end(), {prefixFunction, unnamed, 'j'});
    typeIn("n\n");
    const CoutCapture screen;
    EXPECT_FALSE(playOneGame());
    EXPECT_EQ(gameBoard.stepCount(), 1) << "only the j slid a tile";
    EXPECT_EQ(screen.text().find(screen::offBoardMessage), std::string::npos);
}

TEST_F(Flow, OffBoardMessageFollowsTheIndent)
{
    dealNextAs(oneFromSolved); // gap in the bottom row: i has no tile below it
    fakeConsole::keys = {'i', 'j'};
    typeIn("n\n");
    const CoutCapture screen;
    playOneGame();
    EXPECT_NE(screen.text().find(std::string(screen::inputIndent) + screen::offBoardMessage + "\n" + clear),
              std::string::npos);
}

struct AnswerCase {
    // An already solved deal needs no keys, so this text is read by the win question alone.
    const char* typed;
    bool playAgain;
    // Shows how far the answer reads: "yes" gives up only its y and leaves "es" and the newline
    // for the next prompt.
    const char* leftUnread;
};

class WinAnswer : public Flow, public testing::WithParamInterface<AnswerCase> {};

TEST_P(WinAnswer, FirstNonBlankByteDecides)
{
    dealNextAs(solvedArrangement);
    typeIn(GetParam().typed);
    const CoutCapture screen;
    EXPECT_EQ(playOneGame(), GetParam().playAgain);
    EXPECT_EQ(unread(), GetParam().leftUnread);
}

// The last two cases reach the end of input without finding an answer, which counts as no.
INSTANTIATE_TEST_SUITE_P(Answers, WinAnswer,
                         testing::Values(AnswerCase{"y\n", true, "\n"}, AnswerCase{"Y\n", true, "\n"},
                                         AnswerCase{"  y\n", true, "\n"}, AnswerCase{"\n\n \t\n y\n", true, "\n"},
                                         AnswerCase{"yes\n", true, "es\n"}, AnswerCase{"Yes\n", true, "es\n"},
                                         AnswerCase{"n\n", false, "\n"}, AnswerCase{"N\n", false, "\n"},
                                         AnswerCase{"x\n", false, "\n"}, AnswerCase{"1\n", false, "\n"},
                                         AnswerCase{"", false, ""}, AnswerCase{"\n  \n", false, ""}));

TEST_F(Flow, RestOfTheStartLineAnswersTheFirstWinQuestion)
{
    // "xy" at the start prompt: x starts the game, y answers yes, and the
    // second game's question meets the end of input.
    dealNextAs(solvedArrangement);
    typeIn("xy\n");
    const CoutCapture screen;
    EXPECT_EQ(runGames(), 0);
    const std::string text = screen.text();
    EXPECT_NE(text.find(std::string(screen::winQuestion) + clear + screen::nextGamePrompt + pass(board()) + "\n" +
                        screen::winQuestion),
              std::string::npos);
    // The last question ends the output, so nothing is printed after the end of input answers it.
    EXPECT_EQ(text.rfind(screen::winQuestion) + std::string(screen::winQuestion).size(), text.size());
}

TEST_F(Flow, ReplayWaitsForTwoBytesAndTheEndForTwoMore)
{
    dealNextAs(solvedArrangement);
    // By byte: a newline starts, y answers, two newlines pass the replay wait, n answers, two more
    // newlines pass the final wait, and "left" stays.
    typeIn("\ny\n\nn\n\nleft");
    const CoutCapture screen;
    EXPECT_EQ(runGames(), 0);
    EXPECT_EQ(unread(), "left");
    EXPECT_GE(fakeConsole::lineReads, 7); // start, answer, two, answer, two
}

TEST_F(Flow, EachGameStartsRightAfterTheLineThatStartsItAndBeforeItsFirstClear)
{
    dealNextAs(oneFromSolved);
    // One key is enough for both games: the second deal keeps the solved arrangement, so its part
    // of the sequence has no "key".
    fakeConsole::keys = {'j'};
    typeIn("\ny\n\nn\n\n");
    const CoutCapture screen;
    runGames();
    // Title line; game; clear, a pass, the solved board, the answer y;
    // next-game prompt and its two reads; game; the already solved deal's
    // board, and its question; the two last reads.
    const std::vector<std::string> expected{"line",  "game",  "clear", "clear", "key",  "clear",
                                            "shown", "line",  "clear", "line",  "line", "game",
                                            "clear", "shown", "line",  "line",  "line"};
    EXPECT_EQ(fakeConsole::calls, expected);
}

TEST_F(Flow, LostKeyboardEndsTheRunWithStatusOne)
{
    dealNextAs(oneFromSolved);
    fakeConsole::keys = {'k', -1};
    // The exit happens in a child process, so the test program survives it; the text is matched
    // against what the child writes to standard error.
    EXPECT_EXIT(playOneGame(), testing::ExitedWithCode(1), "terminal keyboard");
}

} // namespace
