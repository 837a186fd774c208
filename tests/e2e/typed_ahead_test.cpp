// The real game on a pseudo-terminal: keys typed ahead, with the winning key, as the first board arrives, in bursts.
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "pty/pty_game.h"

namespace {

// Keys typed with the winning key start the question's line; an arrow among
// them is left out of it, as a typed one is, and never shown.
TEST_F(Game, AnArrowTypedWithTheWinningKeyIsLeftOutOfTheAnswer)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j\x1b[Dy");
    ASSERT_TRUE(game.waitFor(std::string(shown::winQuestion) + "y"));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt));
    const std::size_t question = game.screen().find(shown::winQuestion);
    EXPECT_EQ(game.screen().substr(question),
              std::string(shown::winQuestion) + "y\n" + clearScreen + shown::nextGamePrompt);
}

TEST_F(Game, ABurstOfKeysLosesNoneAndEchoesNone)
{
    PtyGame game(scripted());
    startGame(game);
    const int clearsBefore = countOf(game.screen(), clearScreen);
    const int slides = 400;
    std::string burst;
    for (int i = 0; i < slides / 2; ++i)
        burst += "ki"; // up and back down, never a win
    game.send(burst);
    ASSERT_TRUE(game.waitFor("step:" + std::to_string(slides) + "\n", 0, 20000));
    ASSERT_TRUE(game.waitFor(shown::inputIndent, game.screen().rfind(clearScreen)));
    EXPECT_EQ(countOf(game.screen(), clearScreen), clearsBefore + slides);
    EXPECT_EQ(game.screen().find("ki"), std::string::npos) << "typed-ahead keys were echoed";
}

// From the line that starts a game to its win question the keyboard is the
// game's: keys typed as the first board is drawn are keys, never echoed.
TEST_F(Game, KeysTypedAsTheFirstBoardArrivesAreKeysAndNeverEchoed)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(clearScreen));
    const termios mode = game.terminalMode();
    EXPECT_FALSE(mode.c_lflag & (ECHO | ICANON | IEXTEN));
    EXPECT_FALSE(mode.c_iflag & (IXON | ICRNL));
    EXPECT_TRUE(mode.c_oflag & OPOST);
    EXPECT_FALSE(mode.c_oflag & ONLCR) << "line feeds are the game's to end";

    const std::size_t start = game.screen().find(clearScreen);
    game.send("kiki");
    ASSERT_TRUE(game.waitFor("step:4\n", start));
    ASSERT_TRUE(game.waitFor(shown::inputIndent, game.screen().rfind(clearScreen)));
    const std::size_t sentinel = sendSentinel(game);
    ASSERT_NE(sentinel, std::string::npos);
    EXPECT_EQ(countOf(game.screen().substr(start, sentinel - start), shown::inputIndent), 5)
        << "the first pass and one a key";
    EXPECT_EQ(game.screen().find("ki"), std::string::npos) << "typed keys were echoed";
    // The game's mode leaves line feeds to the game: each must reach the
    // screen as CR LF all the same.
    const std::string raw = game.raw();
    ASSERT_NE(raw.find(clearScreen), std::string::npos);
    for (std::size_t at = raw.find('\n', raw.find(clearScreen)); at != std::string::npos; at = raw.find('\n', at + 1))
        ASSERT_EQ(raw[at - 1], '\r') << "a bare line feed at byte " << at;
}

// Keys typed with the winning key belong to the line that answers the win
// question, as if typed after it: shown, editable, ended by Enter.
TEST_F(Game, KeysTypedWithTheWinningKeyGoToTheWinQuestionsLine)
{
    PtyGame game(scripted());
    startGame(game);
    const std::size_t mark = game.size();
    game.send("jy");
    ASSERT_TRUE(game.waitFor(std::string(shown::winQuestion) + "y", mark));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the question waits for Enter";
    EXPECT_EQ(game.screen().find(shown::nextGamePrompt, mark), std::string::npos);
    game.send("\r");
    EXPECT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt, mark));
    EXPECT_EQ(game.screen().substr(game.screen().find(shown::winQuestion, mark)),
              std::string(shown::winQuestion) + "y\n" + clearScreen + shown::nextGamePrompt);
}

TEST_F(Game, WithInputFromAPipeKeysTypedAheadOfTheQuestionStayKeys)
{
    PtyGame::Options options = scripted();
    options.inputFromPipe = true;
    options.pipedInput = "\ny\n\n"; // start, yes, the next-game prompt's two reads
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    game.send("jy");
    ASSERT_TRUE(game.waitFor(shown::nextGamePrompt)) << "the pipe answered the question";
    const std::size_t prompt = game.screen().find(shown::nextGamePrompt);
    EXPECT_TRUE(waitForCount(game, shown::inputIndent, 2, prompt)) << "a first pass, then the typed y";
    const std::size_t sentinel = sendSentinel(game);
    ASSERT_NE(sentinel, std::string::npos);
    const std::string passes = game.screen().substr(prompt, sentinel - prompt);
    EXPECT_EQ(countOf(passes, shown::inputIndent), 2) << "a first pass, then the typed y";
    EXPECT_NE(passes.find("step:0\n", passes.rfind(clearScreen)), std::string::npos);
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

// The keys typed with the winning key are the line's as if typed there: on
// any kernel (none is asked to take keys back), shown and editable.
TEST_F(Game, KeysTypedWithTheWinningKeyCanBeEditedAtTheQuestion)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("jy");
    ASSERT_TRUE(game.waitFor(std::string(shown::winQuestion) + "y"));
    const std::size_t question = game.screen().find(shown::winQuestion);
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the question waits";
    game.send("\x7fn\r");
    ASSERT_TRUE(game.waitFor(std::string(shown::winQuestion) + "y\b \bn\n", question));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "no: the end of the run waits for one more Enter";
    game.send("\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_EQ(game.screen().find(shown::nextGamePrompt), std::string::npos);
}

// A key that comes after the winning key was read, while the question is on
// its way to the screen: the line gets it as typed, shown and waiting for Enter.
TEST_F(Game, AKeyTypedWhileTheQuestionIsWrittenGoesToItsLine)
{
    PtyGame game(scripted());
    startGame(game);
    ASSERT_TRUE(echoGoesOff(game));
    const int terminal = game.openTerminalSide();
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::tcflow(terminal, TCOOFF), 0); // the game's output waits until TCOON
    game.send("j");
    ASSERT_TRUE(waitUntilWritingInTheGamesMode(game)) << "the game writing the question, the key read over";
    game.send("y");
    ASSERT_EQ(::tcflow(terminal, TCOON), 0);
    ::close(terminal);
    ASSERT_TRUE(game.waitFor(std::string(shown::winQuestion) + "y"));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the question waits for Enter";
    EXPECT_EQ(game.screen().find(shown::nextGamePrompt), std::string::npos);
    game.send("\r");
    EXPECT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt));
    EXPECT_EQ(game.screen().substr(game.screen().find(shown::winQuestion)),
              std::string(shown::winQuestion) + "y\n" + clearScreen + shown::nextGamePrompt);
}

} // namespace
