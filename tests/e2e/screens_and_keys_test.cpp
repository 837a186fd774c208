// The real game on a pseudo-terminal: its screens, its keys, the win question's answers, replay and the end.
#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "pty/pty_game.h"

namespace {

TEST_F(Game, TitleScreenWaitsForALineThenTheFirstPassDrawsTheDeal)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("ab");
    // The echo comes after all that the game wrote before it read.
    ASSERT_TRUE(game.waitFor("ab", game.screen().find(shown::startPrompt) + length(shown::startPrompt)));
    EXPECT_EQ(game.screen(), shown::title + "ab") << "typed keys are shown and do not start the game";

    game.send("\r");
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    const std::size_t sentinel = sendSentinel(game);
    ASSERT_NE(sentinel, std::string::npos);
    EXPECT_EQ(game.screen().substr(0, sentinel), shown::title + "ab\n" + clearScreen + dealtPass);
}

TEST_F(Game, OffBoardMoveAndSpecialKeysMoveNothing)
{
    PtyGame game(scripted());
    startGame(game);
    const std::size_t mark = game.screen().rfind(clearScreen);

    game.send("i"); // the gap is in the bottom row
    ASSERT_TRUE(game.waitFor(std::string(shown::inputIndent) + shown::offBoardMessage + "\n" + clearScreen, mark));
    ASSERT_TRUE(game.waitFor(shown::inputIndent, game.screen().rfind(clearScreen)));

    const int clearsBefore = countOf(game.screen(), clearScreen);
    game.send("\x1b[A");
    EXPECT_TRUE(waitForCount(game, clearScreen, clearsBefore + 2)) << "an arrow key makes two passes";
    ASSERT_TRUE(waitUntilWaitingForAKey(game)) << "Ctrl+C goes to a key wait";
    game.send("I\x03\x1b");
    EXPECT_TRUE(waitForCount(game, clearScreen, clearsBefore + 5));
    const std::size_t sentinel = sendSentinel(game);
    ASSERT_NE(sentinel, std::string::npos) << "Ctrl+C while a key is awaited is an ordinary key";
    const std::string before = game.screen().substr(0, sentinel);
    EXPECT_EQ(countOf(before, clearScreen), clearsBefore + 5);
    EXPECT_EQ(before.substr(before.rfind(clearScreen)), dealtPass);
}

TEST_F(Game, WinReplayAndEnd)
{
    PtyGame game(scripted());
    startGame(game);
    std::size_t mark = game.size();

    game.send("j");
    ASSERT_TRUE(
        game.waitFor(std::string(shown::inputIndent) + "\n" + shown::winQuestion, mark - length(shown::inputIndent)));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("y\r");
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt, mark));
    EXPECT_EQ(game.screen().substr(mark),
              solvedPass + "\n" + shown::winQuestion + "y\n" + clearScreen + shown::nextGamePrompt)
        << "the winning move drawn, the solved board and its count under the question";
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the prompt waits for one Enter";
    EXPECT_EQ(countOf(game.screen().substr(game.screen().find(shown::winQuestion, mark)), clearScreen), 1);

    mark = game.size();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(shown::inputIndent, mark));
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion, mark));

    ASSERT_TRUE(waitUntilReadingALine(game));
    const std::size_t question = game.size();
    game.send("n\r");
    ASSERT_TRUE(game.waitFor("n\n", question)) << "the answer's line is typed";
    EXPECT_TRUE(waitUntilReadingALine(game)) << "the end waits for one more Enter";
    game.send("\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0)) << testing::PrintToString(game.screen().substr(mark));
}

TEST_F(Game, StandardInputAtItsEndStillPlaysFromTheKeyboard)
{
    PtyGame::Options options = scripted();
    options.inputFromDevNull = true;
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::inputIndent)) << "the start prompt does not wait";
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    const std::string text = game.screen();
    EXPECT_EQ(text.substr(text.size() - length(shown::winQuestion)), shown::winQuestion);
}

// The answers as the manual gives them: the first letter answers, and the
// letters after it, with the line's end, feed the reads that follow.
TEST_F(Game, YesAndEnterStartsTheNextGameAtOnce)
{
    PtyGame game(scripted());
    ASSERT_NO_FATAL_FAILURE(winAndWaitForTheAnswer(game));
    game.send("yes\r");
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt));
    const std::size_t prompt = game.screen().find(shown::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(shown::inputIndent, prompt)) << "e and s were the prompt's two reads";

    game.send("j"); // the line end left over is a blank: the next question waits for its line
    ASSERT_TRUE(game.waitFor(shown::winQuestion, prompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("no\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

TEST_F(Game, NoAndEnterEndsTheRunAtOnce)
{
    PtyGame game(scripted());
    ASSERT_NO_FATAL_FAILURE(winAndWaitForTheAnswer(game));
    game.send("no\r"); // o and the line end are the ending's two reads
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_EQ(game.screen().find(clearScreen, game.screen().find(shown::winQuestion)), std::string::npos);
}

TEST_F(Game, YesssPlaysAgainAndTheLeftoverSAnswersTheNextQuestion)
{
    PtyGame game(scripted());
    ASSERT_NO_FATAL_FAILURE(winAndWaitForTheAnswer(game));
    game.send("yesss\r");
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt));
    const std::size_t prompt = game.screen().find(shown::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(shown::inputIndent, prompt)) << "the next game starts at once";

    // s s and the line end are left: the next question's answer, no, and the ending's two reads.
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_TRUE(game.waitFor(shown::winQuestion, prompt));
}

// Keys that edit a line (arrows, Esc, Alt with a key) are no part of the
// line the game reads, and are never shown.
struct TypedLine {
    const char* name;
    std::string typed;
};

void PrintTo(const TypedLine& line, std::ostream* out) { *out << line.name; }

class KeysInTheWinQuestionsLine : public Game, public testing::WithParamInterface<TypedLine> {};

TEST_P(KeysInTheWinQuestionsLine, AreLeftOutOfTheAnswer)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion));
    const std::size_t question = game.screen().find(shown::winQuestion);
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send(GetParam().typed);
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt, question)) << "y played again";
    EXPECT_EQ(game.screen().find("^[", question), std::string::npos) << "the key is not shown";
    EXPECT_EQ(game.screen().find('\x1b', question), game.screen().find(clearScreen + shown::nextGamePrompt, question))
        << "nothing of it reaches the screen";

    const std::size_t prompt = game.screen().find(shown::nextGamePrompt, question);
    ASSERT_TRUE(waitUntilReadingALine(game)) << "nothing but the line end left: the prompt waits for one Enter";
    EXPECT_EQ(game.screen().find(shown::inputIndent, prompt), std::string::npos);
    game.send("\r");
    EXPECT_TRUE(game.waitFor(shown::inputIndent, prompt));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysInTheWinQuestionsLine,
                         testing::Values(TypedLine{"leftArrow", "\x1b[Dy\r"},
                                         TypedLine{"applicationArrow", "\x1bODy\r"},
                                         TypedLine{"ctrlArrow", "\x1b[1;5Dy\r"}, TypedLine{"delete", "\x1b[3~y\r"},
                                         TypedLine{"altWithALetter", "\x1bny\r"},
                                         TypedLine{"escThenEnterIsABlankLine", "\x1b\ry\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A Chinese character is two bytes in GBK and three in UTF-8, and the
// answer is one byte: 否 or 是 says no, and its bytes after the first are the
// ending's reads, so the run ends at once, as after no.
class AChineseAnswer : public Game, public testing::WithParamInterface<TypedLine> {};

TEST_P(AChineseAnswer, EndsTheRunAtOnce)
{
    PtyGame game(scripted());
    ASSERT_NO_FATAL_FAILURE(winAndWaitForTheAnswer(game));
    game.send(GetParam().typed);
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

INSTANTIATE_TEST_SUITE_P(Answers, AChineseAnswer,
                         testing::Values(TypedLine{"gbkNo", "\xB7\xF1\r"}, TypedLine{"utf8No", "\xE5\x90\xA6\r"},
                                         TypedLine{"utf8Yes", "\xE6\x98\xAF\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

class KeysInTheStartLine : public Game, public testing::WithParamInterface<TypedLine> {};

// The start prompt reads one byte of its line: were the rest of an arrow
// left over, it would answer the first win question.
TEST_P(KeysInTheStartLine, LeaveNothingForTheFirstQuestion)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    game.send(GetParam().typed);
    ASSERT_TRUE(game.waitFor(shown::inputIndent)) << "Enter started the game";
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the question waits for its line";
    const std::string text = game.screen();
    EXPECT_EQ(text.substr(text.size() - length(shown::winQuestion)), shown::winQuestion);
    game.send("y\r");
    EXPECT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysInTheStartLine,
                         testing::Values(TypedLine{"arrow", "\x1b[D\r"}, TypedLine{"escThenEnter", "\x1b\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+D on a terminal ends one read: at the start prompt and at the
// next-game prompt it starts the game as Enter does, and that game's win
// question waits for its line all the same; at the win question it answers
// no, and the run ends at once.
TEST_F(Game, CtrlDAtAPromptStartsTheGameAndAtTheWinQuestionEndsTheRun)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("\x04");
    ASSERT_TRUE(waitUntilWaitingForAKey(game));
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the win question waits for its line";
    std::size_t mark = game.size();
    game.send("y\r");
    ASSERT_TRUE(game.waitFor(shown::nextGamePrompt, mark)) << "and its y plays again";

    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("\x04");
    ASSERT_TRUE(waitUntilWaitingForAKey(game));
    mark = game.size();
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion, mark));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the next game's question waits too";
    game.send("\x04");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    const std::string text = game.screen();
    EXPECT_EQ(text.substr(text.size() - length(shown::winQuestion)), shown::winQuestion)
        << "no, and the run ends right after the question";
}

} // namespace
