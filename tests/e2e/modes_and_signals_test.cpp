// The real game on a pseudo-terminal: the terminal's modes through kills, crashes, stops, Ctrl+C and hang-ups.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "pty/pty_game.h"

namespace {

// A signal, by the name the shell's kill takes.
struct SignalCase {
    const char* name;
    int signal;
};

std::string nameOf(const testing::TestParamInfo<SignalCase>& info) { return info.param.name; }

class KilledGame : public Game, public testing::WithParamInterface<SignalCase> {};

TEST_P(KilledGame, LeavesTheTerminalAsItFoundItAndEndsByTheSignal)
{
    PtyGame::Options options = scripted();
    // Under the sanitizers the game's own crash handlers are the ones tested.
    options.environment.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    const termios own = game.ownMode();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    ASSERT_TRUE(echoGoesOff(game)) << "waiting for a key without echo";

    ::kill(game.pid(), GetParam().signal);
    EXPECT_TRUE(killedBy(game.waitExit(), GetParam().signal));
    const termios after = game.terminalMode();
    EXPECT_EQ(after.c_lflag, own.c_lflag);
    EXPECT_EQ(after.c_iflag, own.c_iflag);
    EXPECT_EQ(after.c_oflag, own.c_oflag);
}

// Kills; those that end a run by default though nobody sends them to a game
// (a power failure, a coprocessor's fault, a real-time signal); and crashes,
// which end the run by their own signal all the same. The lowest real-time
// signal here is glibc's SIGRTMIN + 1: the suite also drives the static musl
// build, whose C library keeps glibc's SIGRTMIN (34) for itself, so that no
// program of it can catch that one.
INSTANTIATE_TEST_SUITE_P(
    Signals, KilledGame,
    testing::Values(SignalCase{"INT", SIGINT}, SignalCase{"TERM", SIGTERM}, SignalCase{"HUP", SIGHUP},
                    SignalCase{"QUIT", SIGQUIT}, SignalCase{"ALRM", SIGALRM}, SignalCase{"USR2", SIGUSR2},
                    SignalCase{"VTALRM", SIGVTALRM}, SignalCase{"XCPU", SIGXCPU}, SignalCase{"PWR", SIGPWR},
                    SignalCase{"STKFLT", SIGSTKFLT}, SignalCase{"IO", SIGIO}, SignalCase{"RTMIN_plus_1", SIGRTMIN + 1},
                    SignalCase{"RTMIN_plus_5", SIGRTMIN + 5}, SignalCase{"RTMAX", SIGRTMAX},
                    SignalCase{"ABRT", SIGABRT}, SignalCase{"SEGV", SIGSEGV}, SignalCase{"BUS", SIGBUS},
                    SignalCase{"FPE", SIGFPE}, SignalCase{"ILL", SIGILL}, SignalCase{"TRAP", SIGTRAP},
                    SignalCase{"SYS", SIGSYS}),
    nameOf);

// A stack overflow is a crash that a handler on the crashed stack could not
// survive: the terminal is restored all the same, and the run ends by SIGSEGV.
TEST_F(Game, AStackOverflowLeavesTheTerminalAsItFoundIt)
{
    PtyGame::Options options = scripted();
    options.binary = knownDealGame(TAVRELIN_OVERFLOWING_BINARY);
    options.environment.push_back("ASAN_OPTIONS=handle_segv=0:detect_stack_use_after_return=0");
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    const termios own = game.ownMode();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    ASSERT_TRUE(echoGoesOff(game));

    ::kill(game.pid(), SIGUSR1);
    EXPECT_TRUE(killedBy(game.waitExit(), SIGSEGV));
    const termios after = game.terminalMode();
    EXPECT_EQ(after.c_lflag, own.c_lflag);
    EXPECT_EQ(after.c_iflag, own.c_iflag);
    EXPECT_EQ(after.c_oflag, own.c_oflag);
}

// Ctrl+Z, and the stops a job gets for reading or switching the terminal's
// mode from the background, stop the game alike.
class StoppedGame : public Game, public testing::WithParamInterface<SignalCase> {};

TEST_P(StoppedGame, GivesTheTerminalBackAndTakesItAgainInTheForeground)
{
    PtyGame shell(interactiveShell());
    termios own{};
    pid_t game = -1;
    ASSERT_NO_FATAL_FAILURE(startFromTheShell(shell, own, game));

    ::kill(game, GetParam().signal);
    ASSERT_TRUE(waitForProcessState(game, 'T'));
    EXPECT_EQ(shell.terminalMode().c_lflag, own.c_lflag);
    EXPECT_EQ(shell.terminalMode().c_iflag, own.c_iflag);
    EXPECT_EQ(shell.terminalMode().c_oflag, own.c_oflag);

    std::size_t mark = shell.size();
    shell.send("fg\r"); // the shell gives the terminal back and continues the game
    ASSERT_TRUE(waitForProcessState(game, 'S'));
    EXPECT_TRUE(echoGoesOff(shell)) << "the key-read mode is back after resuming";
    EXPECT_FALSE(shell.terminalMode().c_lflag & ISIG) << "and Ctrl+C is a key again";
    // The board comes back by itself, once; then the winning key's pass.
    ASSERT_TRUE(waitForPass(shell, mark));
    shell.send("j");
    EXPECT_TRUE(shell.waitFor(shown::winQuestion, mark));
    EXPECT_EQ(passesSince(shell, mark), (std::vector<std::string>{dealtPass, solvedPass + "\n" + shown::winQuestion}))
        << "redrawn once";
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedGame,
                         testing::Values(SignalCase{"TSTP", SIGTSTP}, SignalCase{"TTIN", SIGTTIN},
                                         SignalCase{"TTOU", SIGTTOU}),
                         nameOf);

// Ctrl+Z where the terminal's own mode lets it through: the terminal sends
// the stop, as it sends those for a read from the background, and it stops.
TEST_F(Game, CtrlZAtTheWinQuestionStopsTheGame)
{
    PtyGame shell(interactiveShell());
    termios own{};
    pid_t game = -1;
    ASSERT_NO_FATAL_FAILURE(startFromTheShell(shell, own, game));
    shell.send("j");
    ASSERT_TRUE(shell.waitFor(shown::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(shell, game));

    // The game reads the line itself: the key shows as the terminal would
    // show it, and the half-typed line goes with the stop.
    const std::size_t question = shell.screen().find(shown::winQuestion);
    shell.send("y\x1a");
    ASSERT_TRUE(waitForProcessState(game, 'T'));
    EXPECT_TRUE(shell.waitFor(std::string(shown::winQuestion) + "y^Z", question));
    // The shell says the game stopped and prompts again once it has seen the
    // stop, some time after the game is stopped: the resume's words come after.
    ASSERT_TRUE(shell.waitFor("Stopped", question));
    ASSERT_TRUE(shell.waitFor("$ ", shell.screen().find("Stopped", question)));
    EXPECT_EQ(shell.terminalMode().c_lflag, own.c_lflag) << "the shell's mode while stopped";
    const std::size_t resumed = shell.size();
    shell.send("fg\r");
    ASSERT_TRUE(waitUntilReadingALine(shell, game)) << "back at the line, its mode taken back";
    shell.drain(50);
    EXPECT_EQ(shell.screen().substr(resumed), "fg\n" + knownDealGame(TAVRELIN_SCRIPTED_BINARY) + "\n")
        << "the shell's words alone: the game writes nothing";
    shell.send("n\r\r");
    EXPECT_TRUE(shell.waitFor("$ ", shell.screen().rfind("fg"))) << "the run ended after the answer";
}

// Continued in the background, the game leaves the shell's mode on the
// terminal: it is not the game's until the game is in the foreground again.
TEST_F(Game, ContinuedInTheBackgroundLeavesTheShellsModeAlone)
{
    PtyGame shell(interactiveShell());
    termios own{};
    pid_t game = -1;
    ASSERT_NO_FATAL_FAILURE(startFromTheShell(shell, own, game));
    ::kill(game, SIGTSTP);
    ASSERT_TRUE(waitForProcessState(game, 'T'));

    shell.send("bg\r");
    // Sleeping again: back in its wait for a key, having done all it does on a resume.
    ASSERT_TRUE(waitForProcessState(game, 'S'));
    EXPECT_EQ(shell.terminalMode().c_lflag, own.c_lflag);
    EXPECT_EQ(shell.terminalMode().c_iflag, own.c_iflag);

    const std::size_t mark = shell.size();
    shell.send("fg\r");
    EXPECT_TRUE(echoGoesOff(shell)) << "the key-read mode is back in the foreground";
    ASSERT_TRUE(shell.waitFor(clearScreen, mark))
        << "and the board with it" << testing::PrintToString(shell.screen().substr(mark - 200));
    shell.send("j");
    EXPECT_TRUE(shell.waitFor(shown::winQuestion, mark));
}

TEST_F(Game, CtrlCAtTheWinQuestionEndsTheRun)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion));
    game.send("\x03");
    EXPECT_TRUE(killedBy(game.waitExit(), SIGINT));
}

TEST(NoTerminal, EndsWithStatusOneAndSaysWhy)
{
    int outPipe[2], errPipe[2];
    ASSERT_EQ(::pipe(outPipe), 0);
    ASSERT_EQ(::pipe(errPipe), 0);
    const std::string game = knownDealGame(TAVRELIN_SCRIPTED_BINARY);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid(); // no controlling terminal, so no keyboard
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        char* const environment[] = {const_cast<char*>("LC_ALL=C"), nullptr};
        ::execle(game.c_str(), game.c_str(), static_cast<char*>(nullptr), environment);
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    auto readAll = [](int fd) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return text;
    };
    const std::string out = readAll(outPipe[0]);
    const std::string err = readAll(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(exitedWith(status, 1));
    EXPECT_NE(err.find("terminal keyboard"), std::string::npos) << err;
    EXPECT_EQ(countOf(out, shown::keyHelp), 1) << "one pass, then the end: no redrawing loop";
    EXPECT_EQ(out.find(clearScreen), std::string::npos) << "no clearing when output is not a terminal";
}

// Started away from its terminal (`setsid -w tavrelin`), the screen still a
// terminal: the message stands on a line of its own, under the indent.
TEST_F(Game, WithoutAKeyboardTheMessageStandsOnALineOfItsOwn)
{
    PtyGame::Options options = scripted();
    options.arguments = {"-w", options.binary};
    options.binary = "/usr/bin/setsid";
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    game.send("\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 1));
    EXPECT_NE(game.screen().find(dealtPass + "\ntavrelin: cannot read keys"), std::string::npos)
        << testing::PrintToString(game.screen());
}

// A parent that left a thousand descriptors open: the keyboard, or the pipe
// that wakes its wait beside it, lands at or past FD_SETSIZE, where select
// cannot watch it. The run says so at once, in one line, and ends as without
// a keyboard, the terminal as it found it; it never writes past the end of a set.
struct CrowdedCase {
    const char* name;
    int firstFreeDescriptor;
    const char* locale;
};

class CrowdedDescriptors : public Game, public testing::WithParamInterface<CrowdedCase> {};

TEST_P(CrowdedDescriptors, EndAsWithoutAKeyboardAndSayWhy)
{
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_max != RLIM_INFINITY && files.rlim_max < FD_SETSIZE + 16)
        GTEST_SKIP() << "the limit on open files stays below FD_SETSIZE here";
    PtyGame::Options options = scripted(GetParam().locale);
    options.firstFreeDescriptor = GetParam().firstFreeDescriptor;
    PtyGame game(options);
    const termios own = game.ownMode();
    EXPECT_TRUE(exitedWith(game.waitExit(), 1));
    game.drain(100);
    // Before the title and before the width question, whose answer would
    // otherwise land in the shell: one line, and nothing else. The highest
    // is the wake pipe's read end, opened right after the keyboard.
    EXPECT_EQ(game.screen(),
              "tavrelin: cannot wait for keys: descriptor " + std::to_string(GetParam().firstFreeDescriptor + 1) +
                  " is beyond select's FD_SETSIZE (" + std::to_string(FD_SETSIZE) + ")\n");
    const termios after = game.terminalMode();
    EXPECT_EQ(after.c_lflag, own.c_lflag);
    EXPECT_EQ(after.c_iflag, own.c_iflag);
    EXPECT_EQ(after.c_oflag, own.c_oflag);
}

// In the C locale, and in a UTF-8 one, where the width question would go out
// with the first board.
INSTANTIATE_TEST_SUITE_P(Descriptors, CrowdedDescriptors,
                         testing::Values(CrowdedCase{"KeyboardPastTheSet", FD_SETSIZE, "C"},
                                         CrowdedCase{"WakePipePastTheSet", FD_SETSIZE - 1, "C"},
                                         CrowdedCase{"KeyboardPastTheSetInAUtf8Locale", FD_SETSIZE, "C.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The terminal hung up while a key or a line is awaited: the run ends, by the
// signal or, when the hang-up is ignored (nohup), by itself: with status 1
// when the keyboard is gone, with 0 when the win question meets the end of
// its input; never spinning, never starting a game it cannot play.
struct HangUpCase {
    const char* name;
    bool ignored;
    bool atTheWinQuestion;
    int status; // when ignored
};

class HungUpGame : public Game, public testing::WithParamInterface<HangUpCase> {};

TEST_P(HungUpGame, EndsTheRun)
{
    PtyGame::Options options = scripted();
    options.ignoreHangUp = GetParam().ignored;
    PtyGame game(options);
    if (GetParam().atTheWinQuestion)
        ASSERT_NO_FATAL_FAILURE(winAndWaitForTheAnswer(game));
    else
        ASSERT_NO_FATAL_FAILURE(startGame(game));
    game.hangUp();
    const int status = game.waitExit(2000);
    if (GetParam().ignored)
        EXPECT_TRUE(exitedWith(status, GetParam().status));
    else
        EXPECT_TRUE(killedBy(status, SIGHUP));
}

INSTANTIATE_TEST_SUITE_P(HangUp, HungUpGame,
                         testing::Values(HangUpCase{"signalled", false, false, 0},
                                         HangUpCase{"ignored", true, false, 1},
                                         HangUpCase{"signalledAtTheWinQuestion", false, true, 0},
                                         HangUpCase{"ignoredAtTheWinQuestion", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
