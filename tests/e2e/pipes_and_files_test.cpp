// The real game on a pseudo-terminal with its output to a pipe, or its standard input from a pipe or a file.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "pty/pty_game.h"

namespace {

// Whether the process's standard input has O_NONBLOCK, from the flags of /proc/<pid>/fdinfo/0 (octal).
bool standardInputNonBlocking(pid_t pid)
{
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/0");
    std::string field;
    while (info >> field && field != "flags:") {}
    unsigned long flags = 0;
    info >> std::oct >> flags;
    return info && (flags & O_NONBLOCK) != 0;
}

// Surroundings that go wrong under the game: it ends or goes on as a player
// would expect, with a clear status, the terminal restored, and no spinning.
TEST_F(Game, OutputPipeClosedEarlyEndsTheRunWithTheTerminalRestored)
{
    PtyGame::Options options = scripted();
    options.outputToPipe = true;
    PtyGame game(options);
    std::string seen;
    ASSERT_TRUE(readPipeUntil(game, seen, shown::startPrompt));
    const termios own = game.ownMode();
    game.closeOutputPipe();
    game.send("\r");
    EXPECT_TRUE(killedBy(game.waitExit(), SIGPIPE));
    EXPECT_EQ(game.terminalMode().c_lflag, own.c_lflag);
}

// When the screen is not the keyboard's terminal (output piped through
// another program back to it, say), the terminal goes on ending lines itself.
TEST_F(Game, WithOutputToAPipeTheTerminalStillEndsLinesItself)
{
    PtyGame::Options options = scripted();
    options.outputToPipe = true;
    PtyGame game(options);
    std::string seen;
    ASSERT_TRUE(readPipeUntil(game, seen, shown::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    EXPECT_TRUE(game.terminalMode().c_oflag & ONLCR) << "at the prompt";
    game.send("\r");
    ASSERT_TRUE(echoGoesOff(game)) << "a game under way";
    EXPECT_TRUE(game.terminalMode().c_oflag & ONLCR);
    ASSERT_TRUE(readPipeUntil(game, seen, shown::inputIndent));
    EXPECT_EQ(seen.find('\r'), std::string::npos) << "the pipe gets line feeds as written";
}

TEST_F(Game, InputFileWithoutFinalNewline)
{
    char path[] = "/tmp/tavrelin-input-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "\ny", 2), 2); // Enter at the start, then y with no newline
    ::close(fd);
    PtyGame::Options options = scripted();
    options.inputFile = path;
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::nextGamePrompt));
    const std::size_t mark = game.screen().find(shown::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(shown::inputIndent, mark)) << "the answer y plays again; the prompt meets the end";
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    ::unlink(path);
}

// From a pipe every byte counts, escapes too: a script keeps its meaning.
TEST_F(Game, WithInputFromAPipeEveryByteCounts)
{
    PtyGame::Options options = scripted();
    options.inputFromPipe = true;
    options.pipedInput = "\n\x1b[Dy\n\n\n"; // ESC answers no; [ and D are the ending's reads
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_EQ(game.screen().find(shown::nextGamePrompt), std::string::npos);
}

// From a file the game takes only the bytes it reads: a script that reads on
// after it finds the rest where the game left off, as it always did.
TEST_F(Game, WithInputFromAFileWhatTheGameDidNotReadStaysForTheScript)
{
    char path[] = "/tmp/tavrelin-input-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string script = "\nno\nread after the game\n"; // Enter, then no: o and the line end end the run
    ASSERT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ::close(fd);
    PtyGame::Options options = scripted();
    options.binary = "/bin/sh";
    options.arguments = {"-c", "\"$0\"; cat", knownDealGame(TAVRELIN_SCRIPTED_BINARY)};
    options.inputFile = path;
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_NE(game.screen().find(std::string(shown::winQuestion) + "read after the game\n"), std::string::npos)
        << testing::PrintToString(game.screen().substr(game.screen().rfind(clearScreen)));
    ::unlink(path);
}

// Closed standard descriptors stand for /dev/null: the keyboard's terminal
// never takes their place. Output closed: the game plays as with its output
// to a file, and the terminal shows only what is typed.
TEST_F(Game, WithStandardOutputClosedTheBoardsGoNowhere)
{
    PtyGame::Options options = scripted();
    options.closed = {STDOUT_FILENO};
    PtyGame game(options);
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the title's prompt";
    game.send("\r");
    ASSERT_TRUE(waitUntilWaitingForAKey(game));
    game.send("j");
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the win question";
    game.send("n\r");
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the end's read";
    game.send("\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_EQ(game.screen(), "\nn\n\n") << "the echo of the three lines typed, and nothing else";
}

// Input closed: it is at its end from the start, and the title does not wait.
TEST_F(Game, WithStandardInputClosedTheTitleDoesNotWait)
{
    PtyGame::Options options = scripted();
    options.closed = {STDIN_FILENO};
    PtyGame game(options);
    ASSERT_TRUE(waitUntilWaitingForAKey(game));
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    const std::string text = game.screen();
    EXPECT_EQ(text.find(shown::title + clearScreen), 0u) << "the title, and the first board at once";
    EXPECT_EQ(text.substr(text.size() - length(shown::winQuestion)), shown::winQuestion);
}

// Standard input and output one open file left non-blocking by a program
// that ran before: the prompts wait for their lines all the same, and passes
// that back up in the terminal go out whole once it has room again.
TEST_F(Game, WithTheTerminalNonBlockingThePromptsWaitAndNoPassLosesAByte)
{
    PtyGame::Options options = scripted();
    options.nonBlocking = true;
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the title waits";
    EXPECT_EQ(game.screen(), shown::title);
    game.send("\r");
    ASSERT_TRUE(game.waitFor(shown::inputIndent)) << "the first pass, read whole";

    // More passes than the terminal holds, none of them read until all are written.
    const int keys = 300;
    const std::size_t mark = game.size();
    game.typeWithoutReading(std::string(keys, 'x'));
    const std::size_t sentinel = sendSentinel(game);
    ASSERT_NE(sentinel, std::string::npos);
    const std::vector<std::string> passes = passesSince(game, mark);
    ASSERT_EQ(passes.size(), static_cast<std::size_t>(keys + 1));
    for (int i = 0; i + 1 < keys; ++i)
        ASSERT_EQ(passes[static_cast<std::size_t>(i)], dealtPass) << "pass " << i;
    EXPECT_EQ(passes[keys - 1], dealtPass + shown::offBoardMessage + "\n") << "the last, and the sentinel's message";

    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion, sentinel));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the win question waits";
    game.send("n\r");
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the end's read waits";
    EXPECT_TRUE(standardInputNonBlocking(game.pid())) << "the flag as the game found it";
    game.send("\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

} // namespace
