// The real game on a pseudo-terminal: the window's changes, the resumes that redraw, and the notice of a small window.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "pty/pty_game.h"

namespace {

// The picture is the game's: when the window changes, or the run comes back
// from a stop, the last pass goes out again by itself, fitted to the window.
class Redraw : public Game {};

TEST_F(Redraw, AResizeAtTheKeyWaitDrawsTheSamePassOnceMore)
{
    PtyGame game(scripted());
    startGame(game);
    std::size_t mark = game.size();
    game.send("k");
    ASSERT_TRUE(waitForPass(game, mark));
    const std::string pass = passesSince(game, mark).back();
    ASSERT_NE(pass.find("step:1\n"), std::string::npos);

    mark = game.size();
    game.resize(100, 30);
    ASSERT_TRUE(waitForPass(game, mark));
    const std::size_t redrawn = game.size();
    game.send("x"); // moves nothing: its pass shows that the redraw came once
    ASSERT_TRUE(waitForPass(game, redrawn));
    const std::vector<std::string> passes = passesSince(game, mark);
    ASSERT_EQ(passes.size(), 2u) << "the redraw, then the key's pass";
    EXPECT_EQ(passes[0], pass) << "the same board and step count";
    EXPECT_EQ(passes[1], pass);
}

TEST_F(Redraw, AWindowTooSmallShowsTheNoticeAndMovesStillCount)
{
    PtyGame game(scripted());
    startGame(game);
    std::size_t mark = game.size();
    game.resize(30, 10);
    const std::string notice = shown::smallWindowNotice("51x12", "30x10");
    ASSERT_TRUE(waitForPass(game, mark, notice));
    EXPECT_EQ(passesSince(game, mark), (std::vector<std::string>{clearScreen + notice}));

    mark = game.size();
    game.send("k"); // a move made there counts
    ASSERT_TRUE(waitForPass(game, mark, notice));
    mark = game.size();
    game.resize(80, 24);
    ASSERT_TRUE(waitForPass(game, mark));
    const std::vector<std::string> passes = passesSince(game, mark);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_NE(passes[0].find("step:1\n"), std::string::npos) << "the board is back with the move in it";
    EXPECT_EQ(passes[0].find("\xB4\xB0\xBF\xDA"), std::string::npos);
}

// The winning move's pass is fitted like any other, for the question under
// it too: the notice stays up under the question, with the size for both.
TEST_F(Redraw, AWindowTooSmallShowsTheNoticeUnderTheWinQuestion)
{
    PtyGame game(scripted());
    startGame(game);
    const std::size_t mark = game.size();
    game.resize(30, 10);
    const std::string notice = shown::smallWindowNotice("51x12", "30x10");
    ASSERT_TRUE(waitForPass(game, mark, notice));
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion, mark));
    EXPECT_EQ(passesSince(game, mark),
              (std::vector<std::string>{clearScreen + notice,
                                        clearScreen + shown::smallWindowNotice("56x14", "30x10") + "\n" +
                                            shown::winQuestion}));
}

// Under the solved board come the question, the answer's first byte after
// it and the answer's line end: a window that holds the board but not those
// would scroll the board's top away, so it gets the notice instead.
TEST_F(Redraw, TheWinningPassNeedsRoomForTheQuestionAndTheAnswer)
{
    const struct {
        int columns, rows;
        std::string shown;
    } cases[] = {
        {56, 14, solvedPass},
        {55, 14, clearScreen + shown::smallWindowNotice("56x14", "55x14")},
        {56, 13, clearScreen + shown::smallWindowNotice("56x14", "56x13")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        PtyGame::Options options = scripted();
        options.columns = c.columns;
        options.rows = c.rows;
        PtyGame game(options);
        ASSERT_NO_FATAL_FAILURE(startGame(game));
        EXPECT_EQ(passesSince(game, 0).back(), dealtPass) << "the board and the key help alone fit";
        const std::size_t mark = game.size();
        game.send("j");
        ASSERT_TRUE(game.waitFor(shown::winQuestion, mark));
        ASSERT_TRUE(waitUntilReadingALine(game));
        EXPECT_EQ(passesSince(game, mark), (std::vector<std::string>{c.shown + "\n" + shown::winQuestion}));
    }
}

TEST_F(Redraw, AWindowOfUnknownSizeGetsTheBoard)
{
    PtyGame game(scripted());
    startGame(game);
    const std::string first = passesSince(game, 0).back();
    const std::size_t mark = game.size();
    game.resize(0, 0);
    ASSERT_TRUE(waitForPass(game, mark));
    EXPECT_EQ(passesSince(game, mark), (std::vector<std::string>{first}));
}

// At a line read the terminal is in its own line mode: a resize writes
// nothing there, and the line read goes on as if nothing had happened.
TEST_F(Redraw, AResizeAtTheWinQuestionWritesNothing)
{
    PtyGame game(scripted());
    ASSERT_NO_FATAL_FAILURE(winAndWaitForTheAnswer(game));
    const std::size_t mark = game.size();
    game.resize(30, 10);
    game.send("y\r");
    ASSERT_TRUE(game.waitFor(shown::nextGamePrompt, mark));
    EXPECT_EQ(game.screen().substr(mark), "y\n" + clearScreen + shown::nextGamePrompt);
    // The next game measures the window anew, and draws for it.
    game.send("\r");
    ASSERT_TRUE(waitForPass(game, mark + 1, shown::smallWindowNotice("51x12", "30x10")));
}

TEST_F(Redraw, AResizeAtTheStartPromptWritesNothing)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.resize(30, 10);
    game.send("\r");
    const std::string notice = shown::smallWindowNotice("51x12", "30x10");
    ASSERT_TRUE(game.waitFor(notice));
    EXPECT_EQ(game.screen(), shown::title + "\n" + clearScreen + clearScreen + notice)
        << "nothing at the prompt; the first pass fits the window as it is now";
}

// A window changed while the game is stopped tells the shell, which has the
// terminal then, and not the game: coming back, the game reads it anew.
// SIGSTOP cannot be caught: the game cannot give the terminal back, and the
// shell puts its own mode on it (bash does). Resumed, the game takes its back.
TEST_F(Redraw, AResumeAfterAStopItCouldNotCatchTakesTheKeyWaitsModeBack)
{
    PtyGame shell(interactiveShell());
    termios own{};
    pid_t game = -1;
    ASSERT_NO_FATAL_FAILURE(startFromTheShell(shell, own, game));

    std::size_t mark = shell.size();
    ::kill(game, SIGSTOP);
    ASSERT_TRUE(shell.waitFor("$ ", mark)) << "the shell has the terminal again";
    const int terminal = shell.openTerminalSide();
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &own), 0); // as a shell with line editing would
    ::close(terminal);
    mark = shell.size();
    shell.send("fg\r");
    ASSERT_TRUE(waitForPass(shell, mark));
    EXPECT_TRUE(echoGoesOff(shell)) << "the key wait's mode is back: no echo";
    const termios after = shell.terminalMode();
    EXPECT_FALSE(after.c_lflag & (ICANON | ISIG | IEXTEN)) << "no line editing, and Ctrl+C is a key";
    EXPECT_FALSE(after.c_iflag & (IXON | ICRNL));
    mark = shell.size();
    shell.send("j");
    EXPECT_TRUE(shell.waitFor(shown::winQuestion, mark)) << "a key, read at once, without Enter";
}

TEST_F(Redraw, AWindowChangedWhileStoppedIsMetOnResume)
{
    PtyGame shell(interactiveShell());
    termios own{};
    pid_t game = -1;
    ASSERT_NO_FATAL_FAILURE(startFromTheShell(shell, own, game));

    std::size_t mark = shell.size();
    ::kill(game, SIGTSTP);
    ASSERT_TRUE(shell.waitFor("$ ", mark)) << "the shell has the terminal again";
    shell.resize(30, 10);
    mark = shell.size();
    shell.send("fg\r");
    ASSERT_TRUE(waitForPass(shell, mark, shown::smallWindowNotice("51x12", "30x10")));
    EXPECT_EQ(passesSince(shell, mark),
              (std::vector<std::string>{clearScreen + shown::smallWindowNotice("51x12", "30x10")}));
}

} // namespace
