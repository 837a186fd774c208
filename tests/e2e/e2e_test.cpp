// The real game on a pseudo-terminal: screens, keys, replay, signals and exit statuses.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/terminal_text.h"
#include "display/screen_texts.h"
#include "model/board.h"
#include "pty/pty_game.h"
#include "support/columns.h"
#include "support/gbk_text.h"

namespace {

const std::string clearScreen = "\x1b[H\x1b[2J\x1b[3J";
const std::string title = std::string(screen::bannerLine) + "\n\n\n\n" + screen::ruleLine + "\n\n" + screen::startPrompt;
constexpr Arrangement oneFromSolved{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};

// What one pass shows for an arrangement with the step counter at 0.
std::string passScreen(const Arrangement& cells)
{
    Board board;
    board.arrange(cells);
    std::ostringstream out;
    board.draw(out);
    return clearScreen + out.str() + "\n" + screen::keyHelp + "\n" + screen::inputIndent;
}

// The indent is written just before the game switches to its key-read mode.
bool echoGoesOff(const PtyGame& game)
{
    for (int i = 0; i < 200 && (game.terminalMode().c_lflag & ECHO); ++i)
        ::usleep(5000);
    return !(game.terminalMode().c_lflag & ECHO);
}

// Reads until `needle` has appeared `count` times, or the time is up.
bool waitForCount(PtyGame& game, const std::string& needle, int count, int timeoutMs = 5000)
{
    for (int waited = 0; countOf(game.screen(), needle) < count && waited < timeoutMs; waited += 20)
        game.drain(20);
    return countOf(game.screen(), needle) == count;
}

bool exitedWith(int status, int code) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool killedBy(int status, int signal) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal; }

// Whether the game is blocked in a read of standard input.
bool blockedReadingStandardInput(pid_t pid)
{
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fd;
    syscall >> number >> fd;
    return number == SYS_read && fd == "0x0";
}

// Waits until the game waits for a line: blocked reading standard input, the
// terminal in its own line mode (echo on). False if it ends or goes on instead.
bool waitUntilReadingALine(PtyGame& game)
{
    for (int i = 0; i < 500 && game.running(); ++i) {
        const tcflag_t lineMode = ECHO | ICANON;
        if ((game.terminalMode().c_lflag & lineMode) == lineMode && blockedReadingStandardInput(game.pid()))
            return true;
        game.readSome(10); // keeps the terminal drained while it waits
    }
    return false;
}

// The game built with a known deal: the first deal is one "j" from solved.
PtyGame::Options scripted(const char* locale = "C")
{
    PtyGame::Options options;
    options.binary = TAVRELIN_SCRIPTED_BINARY;
    options.environment = {std::string("LC_ALL=") + locale, "TERM=xterm"};
    return options;
}

class Game : public testing::Test {
protected:
    // From launch to the first key wait.
    void startGame(PtyGame& game)
    {
        ASSERT_TRUE(game.waitFor(screen::startPrompt));
        game.send("\r");
        ASSERT_TRUE(game.waitFor(screen::inputIndent));
    }
};

TEST_F(Game, TitleScreenWaitsForALineThenTheFirstPassDrawsTheDeal)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    game.drain(150);
    EXPECT_EQ(game.screen(), title);

    game.send("ab");
    game.drain(150);
    EXPECT_EQ(game.screen(), title + "ab") << "typed keys are shown and do not start the game";

    game.send("\r");
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    game.drain(100);
    EXPECT_EQ(game.screen(), title + "ab\n" + clearScreen + passScreen(oneFromSolved));
}

TEST_F(Game, OffBoardMoveAndSpecialKeysMoveNothing)
{
    PtyGame game(scripted());
    startGame(game);
    const std::size_t mark = game.screen().rfind(clearScreen);

    game.send("i"); // the gap is in the bottom row
    ASSERT_TRUE(game.waitFor(std::string(screen::inputIndent) + screen::offBoardMessage + "\n" + clearScreen, mark));
    ASSERT_TRUE(game.waitFor(screen::inputIndent, game.screen().rfind(clearScreen)));

    const int clearsBefore = countOf(game.screen(), clearScreen);
    game.send("\x1b[A");
    EXPECT_TRUE(waitForCount(game, clearScreen, clearsBefore + 2)) << "an arrow key makes two passes";
    game.send("I\x03\x1b");
    EXPECT_TRUE(waitForCount(game, clearScreen, clearsBefore + 5));
    game.drain(100);
    EXPECT_EQ(countOf(game.screen(), clearScreen), clearsBefore + 5);
    EXPECT_EQ(game.screen().substr(game.screen().rfind(clearScreen)), passScreen(oneFromSolved));
    EXPECT_TRUE(game.running()) << "Ctrl+C while a key is awaited is an ordinary key";
}

TEST_F(Game, WinReplayAndEnd)
{
    PtyGame game(scripted());
    startGame(game);
    std::size_t mark = game.size();

    game.send("j");
    ASSERT_TRUE(game.waitFor(std::string(screen::inputIndent) + "\n" + screen::winQuestion, mark - 26));
    game.drain(100);
    EXPECT_EQ(game.screen().substr(mark), std::string("\n") + screen::winQuestion)
        << "the winning move is never drawn";

    mark = game.size();
    game.send("y\r");
    ASSERT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt, mark));
    game.drain(150);
    EXPECT_EQ(countOf(game.screen().substr(mark), clearScreen), 1) << "the prompt waits for one Enter";

    mark = game.size();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(screen::inputIndent, mark));
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion, mark));

    game.send("n\r");
    game.drain(200);
    EXPECT_TRUE(game.running()) << "the end waits for one more Enter";
    game.send("\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0)) << testing::PrintToString(game.screen().substr(mark));
}

TEST_F(Game, StandardInputAtItsEndStillPlaysFromTheKeyboard)
{
    PtyGame::Options options = scripted();
    options.inputFromDevNull = true;
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(screen::inputIndent)) << "the start prompt does not wait";
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    const std::string text = game.screen();
    EXPECT_EQ(text.substr(text.size() - std::string(screen::winQuestion).size()), screen::winQuestion);
}

// The answers as the manual gives them: the first letter answers, and the
// letters after it, with the line's end, feed the reads that follow.
TEST_F(Game, YesAndEnterStartsTheNextGameAtOnce)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("yes\r");
    ASSERT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt));
    const std::size_t prompt = game.screen().find(screen::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(screen::inputIndent, prompt)) << "e and s were the prompt's two reads";

    game.send("j"); // the line end left over is a blank: the next question waits for its line
    ASSERT_TRUE(game.waitFor(screen::winQuestion, prompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("no\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

TEST_F(Game, NoAndEnterEndsTheRunAtOnce)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("no\r"); // o and the line end are the ending's two reads
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_EQ(game.screen().find(clearScreen, game.screen().find(screen::winQuestion)), std::string::npos);
}

TEST_F(Game, YesssPlaysAgainAndTheLeftoverSAnswersTheNextQuestion)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("yesss\r");
    ASSERT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt));
    const std::size_t prompt = game.screen().find(screen::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(screen::inputIndent, prompt)) << "the next game starts at once";

    // s s and the line end are left: the next question's answer, no, and the ending's two reads.
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_TRUE(game.waitFor(screen::winQuestion, prompt));
}

// Keys that edit a line (arrows, Esc, Alt with a key) show on the terminal as
// they always did, but are no part of what the game reads from the line.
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
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    const std::size_t question = game.screen().find(screen::winQuestion);
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send(GetParam().typed);
    ASSERT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt, question)) << "y played again";
    EXPECT_NE(game.screen().find("^[", question), std::string::npos) << "the terminal still shows the key";

    const std::size_t prompt = game.screen().find(screen::nextGamePrompt, question);
    ASSERT_TRUE(waitUntilReadingALine(game)) << "nothing but the line end left: the prompt waits for one Enter";
    EXPECT_EQ(game.screen().find(screen::inputIndent, prompt), std::string::npos);
    game.send("\r");
    EXPECT_TRUE(game.waitFor(screen::inputIndent, prompt));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysInTheWinQuestionsLine,
    testing::Values(TypedLine{"leftArrow", "\x1b[Dy\r"}, TypedLine{"applicationArrow", "\x1bODy\r"},
                    TypedLine{"ctrlArrow", "\x1b[1;5Dy\r"}, TypedLine{"delete", "\x1b[3~y\r"},
                    TypedLine{"altWithALetter", "\x1bny\r"},
                    TypedLine{"escThenEnterIsABlankLine", "\x1b\ry\r"},
                    // Ctrl+D ends a read inside the arrow: its rest comes with the next.
                    TypedLine{"arrowCutBetweenTwoReads", "\x1b[\x04" "Dy\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Chinese character is two bytes in GBK and three in UTF-8, and the
// answer is one byte: 否 or 是 says no, and its bytes after the first are the
// ending's reads, so the run ends at once, as after no.
class AChineseAnswer : public Game, public testing::WithParamInterface<TypedLine> {};

TEST_P(AChineseAnswer, EndsTheRunAtOnce)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game));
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
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    game.send(GetParam().typed);
    ASSERT_TRUE(game.waitFor(screen::inputIndent)) << "Enter started the game";
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the question waits for its line";
    const std::string text = game.screen();
    EXPECT_EQ(text.substr(text.size() - std::string(screen::winQuestion).size()), screen::winQuestion);
    game.send("y\r");
    EXPECT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysInTheStartLine,
                         testing::Values(TypedLine{"arrow", "\x1b[D\r"}, TypedLine{"escThenEnter", "\x1b\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys typed with the winning key go back to the terminal as typed input;
// the line leaves them out as it does typed ones.
TEST_F(Game, AnArrowTypedWithTheWinningKeyIsLeftOutOfTheAnswer)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j\x1b[D");
    ASSERT_TRUE(game.waitFor(std::string(screen::winQuestion) + "^[[D")) << "shown as typed after the question";
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("y\r");
    EXPECT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt));
}

// Ctrl+D at the start of a line ends standard input, as it always did: the
// win question counts as no and the run ends right after it.
TEST_F(Game, CtrlDAtTheStartPromptEndsTheInput)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("\x04");
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

TEST_F(Game, ABurstOfKeysLosesNoneAndEchoesNone)
{
    PtyGame game(scripted());
    startGame(game);
    const int clearsBefore = countOf(game.screen(), clearScreen);
    std::string burst;
    for (int i = 0; i < 200; ++i)
        burst += "ki"; // up and back down: 400 slides, never a win
    game.send(burst);
    ASSERT_TRUE(game.waitFor("step:400\n", 0, 20000));
    ASSERT_TRUE(game.waitFor(screen::inputIndent, game.screen().rfind(clearScreen)));
    EXPECT_EQ(countOf(game.screen(), clearScreen), clearsBefore + 400);
    EXPECT_EQ(game.screen().find("ki"), std::string::npos) << "typed-ahead keys were echoed";
}

class KilledGame : public Game, public testing::WithParamInterface<int> {};

TEST_P(KilledGame, LeavesTheTerminalAsItFoundIt)
{
    PtyGame::Options options = scripted();
    // Under the sanitizers the game's own crash handlers are the ones tested.
    options.environment.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    const termios own = game.terminalMode();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    ASSERT_TRUE(echoGoesOff(game)) << "waiting for a key without echo";

    ::kill(game.pid(), GetParam());
    EXPECT_TRUE(killedBy(game.waitExit(), GetParam()));
    const termios after = game.terminalMode();
    EXPECT_EQ(after.c_lflag, own.c_lflag);
    EXPECT_EQ(after.c_iflag, own.c_iflag);
    EXPECT_EQ(after.c_oflag, own.c_oflag);
}

// Kills, and crashes: a crash ends the run by its own signal all the same.
INSTANTIATE_TEST_SUITE_P(Signals, KilledGame,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR2, SIGABRT, SIGSEGV, SIGBUS,
                                         SIGFPE, SIGILL, SIGTRAP, SIGSYS),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A stack overflow is a crash that a handler on the crashed stack could not
// survive: the terminal is restored all the same, and the run ends by SIGSEGV.
TEST_F(Game, AStackOverflowLeavesTheTerminalAsItFoundIt)
{
    PtyGame::Options options = scripted();
    options.binary = TAVRELIN_OVERFLOWING_BINARY;
    options.environment.push_back("ASAN_OPTIONS=handle_segv=0:detect_stack_use_after_return=0");
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    const termios own = game.terminalMode();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    ASSERT_TRUE(echoGoesOff(game));

    ::kill(game.pid(), SIGUSR1);
    EXPECT_TRUE(killedBy(game.waitExit(), SIGSEGV));
    const termios after = game.terminalMode();
    EXPECT_EQ(after.c_lflag, own.c_lflag);
    EXPECT_EQ(after.c_iflag, own.c_iflag);
    EXPECT_EQ(after.c_oflag, own.c_oflag);
}

// Stopping needs a job-control shell: a game whose parent is outside its
// session would ignore SIGTSTP. So the game runs under an interactive dash.
TEST_F(Game, SuspendGivesTheTerminalBackAndResumeTakesItAgain)
{
    PtyGame::Options options;
    options.binary = "/bin/dash";
    options.arguments = {"-i"};
    options.environment = {"LC_ALL=C", "TERM=xterm", "PS1=$ "};
    PtyGame shell(options);
    ASSERT_TRUE(shell.waitFor("$ "));
    const termios own = shell.terminalMode();
    shell.send(std::string(TAVRELIN_SCRIPTED_BINARY) + "\r");
    ASSERT_TRUE(shell.waitFor(screen::startPrompt));
    shell.send("\r");
    ASSERT_TRUE(shell.waitFor(screen::inputIndent));

    std::string children;
    std::ifstream("/proc/" + std::to_string(shell.pid()) + "/task/" + std::to_string(shell.pid()) + "/children") >>
        children;
    const pid_t game = static_cast<pid_t>(std::stol(children));
    auto state = [game] {
        std::ifstream stat("/proc/" + std::to_string(game) + "/stat");
        std::string pid, name, letter;
        stat >> pid >> name >> letter;
        return letter;
    };
    auto waitForState = [&](const std::string& wanted) {
        for (int i = 0; i < 200 && state() != wanted; ++i)
            ::usleep(10000);
        return state() == wanted;
    };

    ASSERT_TRUE(echoGoesOff(shell));
    ::kill(game, SIGTSTP);
    ASSERT_TRUE(waitForState("T"));
    EXPECT_EQ(shell.terminalMode().c_lflag, own.c_lflag);
    EXPECT_EQ(shell.terminalMode().c_iflag, own.c_iflag);
    EXPECT_EQ(shell.terminalMode().c_oflag, own.c_oflag);

    std::size_t mark = shell.size();
    shell.send("fg\r"); // the shell gives the terminal back and continues the game
    ASSERT_TRUE(waitForState("S"));
    EXPECT_TRUE(echoGoesOff(shell)) << "the key-read mode is back after resuming";
    EXPECT_FALSE(shell.terminalMode().c_lflag & ISIG) << "and Ctrl+C is a key again";
    // The board comes back by itself, once: the winning key makes no pass.
    ASSERT_TRUE(shell.waitFor(clearScreen, mark));
    ASSERT_TRUE(shell.waitFor(screen::inputIndent, shell.screen().find(clearScreen, mark)));
    EXPECT_EQ(shell.screen().substr(shell.screen().find(clearScreen, mark)), passScreen(oneFromSolved));
    shell.send("j");
    EXPECT_TRUE(shell.waitFor(screen::winQuestion, mark));
    EXPECT_EQ(countOf(shell.screen().substr(mark), clearScreen), 1) << "redrawn once";
}

TEST_F(Game, CtrlCAtTheWinQuestionEndsTheRun)
{
    PtyGame game(scripted());
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    game.send("\x03");
    EXPECT_TRUE(killedBy(game.waitExit(), SIGINT));
}

TEST(NoTerminal, EndsWithStatusOneAndSaysWhy)
{
    int outPipe[2], errPipe[2];
    ASSERT_EQ(::pipe(outPipe), 0);
    ASSERT_EQ(::pipe(errPipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid(); // no controlling terminal, so no keyboard
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        char* const environment[] = {const_cast<char*>("LC_ALL=C"), nullptr};
        ::execle(TAVRELIN_SCRIPTED_BINARY, TAVRELIN_SCRIPTED_BINARY, static_cast<char*>(nullptr), environment);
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
    EXPECT_EQ(countOf(out, screen::keyHelp), 1) << "one pass, then the end: no redrawing loop";
    EXPECT_EQ(out.find(clearScreen), std::string::npos) << "no clearing when output is not a terminal";
}

// Reads the game's output pipe into `seen` until `needle` is there; false if
// the pipe ends first.
bool readPipeUntil(PtyGame& game, std::string& seen, const std::string& needle)
{
    char buffer[4096];
    while (seen.find(needle) == std::string::npos) {
        const ssize_t n = ::read(game.outputPipe(), buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// Surroundings that go wrong under the game: it ends or goes on as a player
// would expect, with a clear status, the terminal restored, and no spinning.
TEST_F(Game, OutputPipeClosedEarlyEndsTheRunWithTheTerminalRestored)
{
    PtyGame::Options options = scripted();
    options.outputToPipe = true;
    PtyGame game(options);
    std::string seen;
    ASSERT_TRUE(readPipeUntil(game, seen, screen::startPrompt));
    const termios own = game.terminalMode();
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
    ASSERT_TRUE(readPipeUntil(game, seen, screen::startPrompt));
    game.send("\r");
    ASSERT_TRUE(echoGoesOff(game)) << "a game under way";
    EXPECT_TRUE(game.terminalMode().c_oflag & ONLCR);
    ASSERT_TRUE(readPipeUntil(game, seen, screen::inputIndent));
    EXPECT_EQ(seen.find('\r'), std::string::npos) << "the pipe gets line feeds as written";
}

// The terminal hung up while a key is awaited: the run ends, by the signal
// or, when the hang-up is ignored (nohup), with status 1; never spinning.
struct HangUpCase {
    const char* name;
    bool ignored;
};

class HungUpGame : public Game, public testing::WithParamInterface<HangUpCase> {};

TEST_P(HungUpGame, EndsTheRun)
{
    PtyGame::Options options = scripted();
    options.ignoreHangUp = GetParam().ignored;
    PtyGame game(options);
    startGame(game);
    game.hangUp();
    const int status = game.waitExit(2000);
    if (GetParam().ignored)
        EXPECT_TRUE(exitedWith(status, 1)) << "a keyboard that is gone is not read for ever";
    else
        EXPECT_TRUE(killedBy(status, SIGHUP));
}

INSTANTIATE_TEST_SUITE_P(HangUp, HungUpGame,
                         testing::Values(HangUpCase{"signalled", false}, HangUpCase{"ignored", true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::nextGamePrompt));
    const std::size_t mark = game.screen().find(screen::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(screen::inputIndent, mark)) << "the answer y plays again; the prompt meets the end";
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    ::unlink(path);
}

// In a UTF-8 locale the game asks the terminal how wide it draws ambiguous
// characters; the test answers as a terminal of each kind would.
struct TerminalKind {
    const char* name;
    std::string answer; // to the cursor position request
    AmbiguousWidth shown;
};

class Utf8Terminal : public testing::TestWithParam<TerminalKind> {};

// One line of a drawn board, as the terminal shows it: the strokes in their
// columns, no blank at its end, and on the middle line the step label in its own.
void expectBoardLine(const std::string& line, int number, int ambiguous, TerminalEncoding encoding)
{
    SCOPED_TRACE("line " + std::to_string(number));
    EXPECT_EQ(strokeColumns(line, ambiguous, encoding), (std::vector<int>{21, 25, 29, 33, 37}));
    EXPECT_TRUE(!line.empty() && line.back() != ' ');
    const std::size_t label = line.find("step:");
    EXPECT_EQ(label != std::string::npos, number == 5);
    if (label != std::string::npos) {
        EXPECT_EQ(columnAt(line, label, ambiguous, encoding), 45);
    }
}

// The pass after one more key: a whole answer counts even when it comes too
// late for the first board, so the boards after it show what it said.
std::string passAfterAKey(PtyGame& game, const std::string& indent)
{
    const std::size_t mark = game.size();
    game.send("x"); // moves nothing
    if (!game.waitFor(clearScreen, mark) || !game.waitFor(indent, game.screen().rfind(clearScreen)))
        return {};
    const std::string text = game.screen();
    return text.substr(text.rfind(clearScreen));
}

TEST_P(Utf8Terminal, BoardStaysAlignedAndTheGameGoesOn)
{
    const AmbiguousWidth width = GetParam().shown;
    PtyGame game(scripted("C.UTF-8"));
    ASSERT_TRUE(game.waitFor(gbkToUtf8(screen::startPrompt, width)));
    game.send("\r");
    ASSERT_TRUE(game.waitFor("\x1b[6n"));
    game.send(GetParam().answer);
    const std::size_t asked = game.screen().find("\x1b[6n");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(screen::inputIndent, width), asked));
    game.drain(150); // what is not an answer makes passes of its own
    EXPECT_EQ(game.screen().substr(asked + 4, 4), "\r\x1b[K") << "the measuring character is wiped at once";

    const std::string after = passAfterAKey(game, gbkToUtf8(screen::inputIndent));
    ASSERT_EQ(after.rfind(clearScreen, 0), 0u);
    std::istringstream pass(after.substr(clearScreen.size()));
    const int columns = width == AmbiguousWidth::wide ? 2 : 1;
    for (int line = 1; line <= 9; ++line) {
        std::string row;
        std::getline(pass, row);
        expectBoardLine(row, line, columns, TerminalEncoding::utf8);
    }
    EXPECT_NE(game.screen().find(width == AmbiguousWidth::wide ? "⒖" : "15", asked), std::string::npos);

    const std::size_t mark = game.size();
    game.send("j");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(screen::winQuestion, width), mark));
    game.send("n\r\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Utf8Terminal,
                         testing::Values(TerminalKind{"narrow", "\x1b[1;2R", AmbiguousWidth::narrow},
                                         TerminalKind{"wide", "\x1b[1;3R", AmbiguousWidth::wide},
                                         TerminalKind{"silent", "", AmbiguousWidth::narrow},
                                         TerminalKind{"halfAnswer", "\x1b[1;", AmbiguousWidth::narrow},
                                         TerminalKind{"garbage", "\x1b[x;yR", AmbiguousWidth::narrow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Keys, KeysTypedWhileTheTerminalIsMeasuredAreKept)
{
    PtyGame game(scripted("C.UTF-8"));
    ASSERT_TRUE(game.waitFor("..."));
    game.send("\r");
    ASSERT_TRUE(game.waitFor("\x1b[6n"));
    game.send("k\x1b[1;2Ri"); // a key, the answer, another key
    ASSERT_TRUE(game.waitFor("step:2\n"));
}

TEST(CLocale, WritesTheStoredBytesAndAsksTheTerminalNothing)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    game.drain(100);
    EXPECT_EQ(game.screen().find("\x1b[6n"), std::string::npos);
    EXPECT_EQ(game.screen().substr(game.screen().rfind(clearScreen)), passScreen(oneFromSolved));
}

// A locale that the C library cannot load (named by ssh from another machine,
// or in a container without locales) still names what the terminal reads; one
// that loads decides as the C library says, LC_ALL before LC_CTYPE before LANG.
struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    const char* probe; // the measuring character before the cursor question, or none
    bool utf8;         // the texts converted to UTF-8, else the GBK bytes as stored
};

class LocaleByName : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleByName, DecidesTheTextAndTheWidthQuestion)
{
    const LocaleCase& c = GetParam();
    PtyGame::Options options = scripted();
    options.environment = c.environment;
    options.environment.push_back("TERM=xterm");
    PtyGame game(options);
    const std::string prompt = c.utf8 ? gbkToUtf8(screen::startPrompt) : screen::startPrompt;
    ASSERT_TRUE(game.waitFor(prompt)) << testing::PrintToString(game.screen());
    game.send("\r");
    const std::string indent = c.utf8 ? gbkToUtf8(screen::inputIndent) : screen::inputIndent;
    ASSERT_TRUE(game.waitFor(clearScreen));
    const std::size_t cleared = game.screen().find(clearScreen);
    ASSERT_TRUE(game.waitFor(indent, cleared)) << "the first board, after any question has had its wait";
    const std::string first = game.screen().substr(cleared);
    if (c.probe != nullptr)
        EXPECT_EQ(first.find(clearScreen + "\r" + c.probe + "\x1b[6n"), 0u) << testing::PrintToString(first);
    else
        EXPECT_EQ(first.find("\x1b[6n"), std::string::npos) << "no question without a codeset to measure";
    if (c.utf8) {
        EXPECT_NE(first.find("\u2502"), std::string::npos) << "the frame in UTF-8";
        EXPECT_EQ(first.find(screen::inputIndent), std::string::npos);
    } else {
        const std::string board = passScreen(oneFromSolved).substr(clearScreen.size());
        ASSERT_GE(first.size(), board.size());
        EXPECT_EQ(first.substr(first.size() - board.size()), board) << "the bytes as stored";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, LocaleByName,
    testing::Values(LocaleCase{"LangUtf8", {"LANG=xx_XX.UTF-8"}, "\u2500", true},
                    LocaleCase{"BareUtf8", {"LC_CTYPE=UTF-8"}, "\u2500", true},
                    LocaleCase{"Utf8WithModifier", {"LANG=xx_XX.utf8@mod"}, "\u2500", true},
                    LocaleCase{"Gb18030", {"LANG=zz_ZZ.GB18030"}, "\xA9\xA4", false},
                    LocaleCase{"Latin1", {"LANG=zz_ZZ.ISO-8859-1"}, nullptr, false},
                    LocaleCase{"LcCtypeAlone", {"LC_CTYPE=xx_XX.UTF-8"}, "\u2500", true},
                    LocaleCase{"EmptyLcAll", {"LC_ALL=", "LANG=xx_XX.UTF-8"}, "\u2500", true},
                    LocaleCase{"LcAllCOverLang", {"LC_ALL=C", "LANG=xx_XX.UTF-8"}, nullptr, false},
                    LocaleCase{"LcCtypeOverLang", {"LC_CTYPE=zz_ZZ.ISO-8859-1", "LANG=xx_XX.UTF-8"}, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In a GBK locale the terminal is asked too: a GBK terminal that draws the
// frame one column wide gets the narrow layout, in GBK.
struct GbkTerminalKind {
    const char* name;
    std::string answer;
    bool narrow;
};

class GbkTerminal : public testing::TestWithParam<GbkTerminalKind> {};

TEST_P(GbkTerminal, GetsTheStoredBytesUnlessItDrawsTheFrameNarrow)
{
    const std::string localeDir = TAVRELIN_LOCALE_DIR;
    ASSERT_TRUE(std::ifstream(localeDir + "/zh_CN.GBK/LC_CTYPE").good())
        << "the build makes this locale with localedef (Debian: locales)";
    PtyGame::Options options = scripted("zh_CN.GBK");
    options.environment.push_back("LOCPATH=" + localeDir);
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    game.send("\r");
    ASSERT_TRUE(game.waitFor("\r\xA9\xA4\x1b[6n")) << "the GBK frame character measures";
    game.send(GetParam().answer);
    const std::size_t asked = game.screen().find("\x1b[6n");
    ASSERT_TRUE(game.waitFor(screen::inputIndent, asked));
    std::string expected = passScreen(oneFromSolved);
    if (GetParam().narrow) {
        TerminalText narrow(TerminalEncoding::gbk);
        narrow.setWidth(AmbiguousWidth::narrow);
        std::string fitted;
        narrow.convert(expected.data(), expected.size(), fitted);
        expected = fitted;
    }
    const std::string pass = passAfterAKey(game, screen::inputIndent);
    EXPECT_EQ(pass, expected) << "the pass as the converter makes it of the whole text";
    // Read from the bytes as the terminal draws them: strokes where a GBK
    // console has them, and no line that ends in a blank.
    std::istringstream lines(pass.substr(std::min(pass.size(), clearScreen.size())));
    std::string line;
    int row = 1;
    for (; row <= 9 && std::getline(lines, line); ++row)
        expectBoardLine(line, row, GetParam().narrow ? 1 : 2, TerminalEncoding::gbk);
    EXPECT_EQ(row, 10);
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion, asked));
    game.send("n\r\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GbkTerminal,
                         testing::Values(GbkTerminalKind{"narrow", "\x1b[1;2R", true},
                                         GbkTerminalKind{"wide", "\x1b[1;3R", false},
                                         GbkTerminalKind{"silent", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An answer slower than the first board's wait still counts for the boards
// after it, and is never a key; after it, the same bytes are a key again.
TEST(LateWidthAnswer, CountsForTheBoardsAfterItAndMakesNoPass)
{
    PtyGame game(scripted("C.UTF-8"));
    ASSERT_TRUE(game.waitFor("..."));
    game.send("\r");
    ASSERT_TRUE(game.waitFor("\x1b[6n"));
    const std::string indent = gbkToUtf8(screen::inputIndent);
    ASSERT_TRUE(game.waitFor(indent, game.screen().find("\x1b[6n"))) << "the first board waits no longer";
    ASSERT_NE(game.screen().find("15"), std::string::npos) << "drawn narrow without an answer";

    std::size_t mark = game.size();
    game.send("\x1b[1;3Rk");
    ASSERT_TRUE(game.waitFor("step:1\n", mark));
    ASSERT_TRUE(game.waitFor(indent, game.screen().rfind(clearScreen)));
    game.drain(100);
    EXPECT_EQ(countOf(game.screen().substr(mark), clearScreen), 1) << "the answer made no pass";
    std::string pass = game.screen().substr(game.screen().rfind(clearScreen) + clearScreen.size());
    EXPECT_NE(pass.find("⒖"), std::string::npos) << "wide from the answer on";
    std::istringstream lines(pass);
    for (std::string line; std::getline(lines, line) && line.find("\u2502") != std::string::npos;)
        EXPECT_EQ(strokeColumns(line, 2), (std::vector<int>{21, 25, 29, 33, 37}));

    mark = game.size();
    game.send("\x1b[1;2R"); // answered already: a modified F3
    EXPECT_TRUE(waitForCount(game, clearScreen, countOf(game.screen(), clearScreen) + 2));
    EXPECT_NE(game.screen().substr(mark).find("⒖"), std::string::npos) << "still wide";
}

// From the line that starts a game to its win question the keyboard is the
// game's: keys typed as the first board is drawn are keys, never echoed.
TEST_F(Game, KeysTypedAsTheFirstBoardArrivesAreKeysAndNeverEchoed)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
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
    ASSERT_TRUE(game.waitFor(screen::inputIndent, game.screen().rfind(clearScreen)));
    game.drain(100);
    EXPECT_EQ(countOf(game.screen().substr(start), screen::inputIndent), 5) << "the first pass and one a key";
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
    ASSERT_TRUE(game.waitFor(std::string(screen::winQuestion) + "y", mark));
    game.drain(150);
    EXPECT_TRUE(game.running());
    EXPECT_EQ(game.screen().find(screen::nextGamePrompt, mark), std::string::npos) << "the question waits for Enter";
    game.send("\r");
    EXPECT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt, mark));
}

// Counts `needle` after `from`, reading until there are `count` or the time is up.
bool waitForCountAfter(PtyGame& game, const std::string& needle, std::size_t from, int count)
{
    for (int waited = 0; countOf(game.screen().substr(from), needle) < count && waited < 5000; waited += 20)
        game.drain(20);
    game.drain(100);
    return countOf(game.screen().substr(from), needle) == count;
}

TEST_F(Game, WithInputFromAPipeKeysTypedAheadOfTheQuestionStayKeys)
{
    PtyGame::Options options = scripted();
    options.inputFromPipe = true;
    options.pipedInput = "\ny\n\n"; // start, yes, the next-game prompt's two reads
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    game.send("jy");
    ASSERT_TRUE(game.waitFor(screen::nextGamePrompt)) << "the pipe answered the question";
    const std::size_t prompt = game.screen().find(screen::nextGamePrompt);
    EXPECT_TRUE(waitForCountAfter(game, screen::inputIndent, prompt, 2)) << "a first pass, then the typed y";
    EXPECT_NE(game.screen().find("step:0\n", game.screen().rfind(clearScreen)), std::string::npos);
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
}

// From a pipe every byte counts, escapes too: a script keeps its meaning.
TEST_F(Game, WithInputFromAPipeEveryByteCounts)
{
    PtyGame::Options options = scripted();
    options.inputFromPipe = true;
    options.pipedInput = "\n\x1b[Dy\n\n\n"; // ESC answers no; [ and D are the ending's reads
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_EQ(game.screen().find(screen::nextGamePrompt), std::string::npos);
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
    options.arguments = {"-c", "\"$0\"; cat", TAVRELIN_SCRIPTED_BINARY};
    options.inputFile = path;
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(screen::inputIndent));
    game.send("j");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_NE(game.screen().find(std::string(screen::winQuestion) + "read after the game\n"), std::string::npos)
        << testing::PrintToString(game.screen().substr(game.screen().rfind(clearScreen)));
    ::unlink(path);
}

TEST_F(Game, WhereTheKernelRefusesThemTypedAheadKeysWaitForTheNextGame)
{
    PtyGame::Options options = scripted();
    options.binary = TAVRELIN_REFUSING_BINARY;
    PtyGame game(options);
    startGame(game);
    game.send("jy");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    game.drain(150);
    const std::string text = game.screen();
    EXPECT_EQ(text.substr(text.size() - std::string(screen::winQuestion).size()), screen::winQuestion)
        << "nothing shown, and the question waits";

    game.send("y\r");
    ASSERT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt));
    const std::size_t prompt = game.screen().find(screen::nextGamePrompt);
    game.send("\r");
    EXPECT_TRUE(waitForCountAfter(game, screen::inputIndent, prompt, 2)) << "a first pass, then the kept y";
}

// A late answer that comes with the winning key is still the answer: never
// typed into the win question's line.
TEST(LateWidthAnswer, WithTheWinningKeyIsNotTypedIntoTheQuestion)
{
    PtyGame game(scripted("C.UTF-8"));
    ASSERT_TRUE(game.waitFor("..."));
    game.send("\r");
    ASSERT_TRUE(game.waitFor("\x1b[6n"));
    ASSERT_TRUE(game.waitFor(gbkToUtf8(screen::inputIndent), game.screen().find("\x1b[6n")));
    game.send("j\x1b[1;3R");
    const std::string question = gbkToUtf8(screen::winQuestion);
    ASSERT_TRUE(game.waitFor(question));
    game.drain(150);
    const std::string text = game.screen();
    EXPECT_EQ(text.substr(text.size() - question.size()), question) << "nothing typed into the line";
    game.send("y\r");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(screen::nextGamePrompt))) << "the answer is the player's y";
    const std::size_t mark = game.size();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(screen::inputIndent), mark));
    EXPECT_NE(game.screen().find("⒖", mark), std::string::npos) << "the next board is drawn wide";
}

// Whether the game is blocked writing to the terminal.
bool blockedInWrite(pid_t pid)
{
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    syscall >> number;
    return number == 1; // write, on x86-64
}

// A key that comes after the winning key was read, while the question is on
// its way to the screen: the line gets it as typed, shown and waiting for Enter.
TEST_F(Game, AKeyTypedWhileTheQuestionIsWrittenGoesToItsLine)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "reads the write system call's number for x86-64";
#endif
    PtyGame game(scripted());
    startGame(game);
    ASSERT_TRUE(echoGoesOff(game));
    const int terminal = game.openTerminalSide();
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::tcflow(terminal, TCOOFF), 0); // the game's output waits until TCOON
    game.send("j");
    bool blocked = false;
    for (int i = 0; i < 500 && !blocked; ++i) {
        blocked = (game.terminalMode().c_lflag & ISIG) && blockedInWrite(game.pid());
        if (!blocked)
            ::usleep(2000);
    }
    ASSERT_TRUE(blocked) << "the game writing the question, the key read over";
    game.send("y");
    ASSERT_EQ(::tcflow(terminal, TCOON), 0);
    ::close(terminal);
    ASSERT_TRUE(game.waitFor(std::string(screen::winQuestion) + "y"));
    game.drain(150);
    EXPECT_TRUE(game.running());
    EXPECT_EQ(game.screen().find(screen::nextGamePrompt), std::string::npos) << "the question waits for Enter";
    game.send("\r");
    EXPECT_TRUE(game.waitFor(clearScreen + screen::nextGamePrompt));
}

} // namespace

namespace {

// The picture is the game's: when the window changes, or the run comes back
// from a stop, the last pass goes out again by itself, fitted to the window.

// "窗口太小", "需要 " and the size, "现有 " and the size, as stored.
std::string smallWindowNotice(const std::string& needed, const std::string& have)
{
    return "\xB4\xB0\xBF\xDA\xCC\xAB\xD0\xA1\n\xD0\xE8\xD2\xAA " + needed + "\n\xCF\xD6\xD3\xD0 " + have;
}

// Waits for the next pass after `from`: a clear, then what ends a pass.
bool waitForPass(PtyGame& game, std::size_t from, const std::string& end = screen::inputIndent)
{
    return game.waitFor(clearScreen, from) && game.waitFor(end, game.screen().find(clearScreen, from));
}

// The passes since `from`, each from its clear.
std::vector<std::string> passesSince(const PtyGame& game, std::size_t from)
{
    const std::string text = game.screen();
    std::vector<std::string> passes;
    for (std::size_t at = text.find(clearScreen, from); at != std::string::npos;) {
        const std::size_t next = text.find(clearScreen, at + 1);
        passes.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return passes;
}

// Whether the game is blocked reading standard input in the terminal's own
// mode: a line read, the player's to type and edit.
bool waitForLineRead(const PtyGame& game)
{
    for (int i = 0; i < 500; ++i) {
        const termios mode = game.terminalMode();
        std::ifstream syscall("/proc/" + std::to_string(game.pid()) + "/syscall");
        long number = -1, fd = -1;
        syscall >> number >> std::hex >> fd;
        if ((mode.c_lflag & ECHO) && (mode.c_lflag & ICANON) && number == 0 && fd == 0)
            return true;
        ::usleep(2000);
    }
    return false;
}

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
    const std::string notice = smallWindowNotice("51x12", "30x10");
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
    startGame(game);
    game.send("j");
    ASSERT_TRUE(game.waitFor(screen::winQuestion));
    ASSERT_TRUE(waitForLineRead(game));
    const std::size_t mark = game.size();
    game.resize(30, 10);
    game.send("y\r");
    ASSERT_TRUE(game.waitFor(screen::nextGamePrompt, mark));
    EXPECT_EQ(game.screen().substr(mark), "y\n" + clearScreen + screen::nextGamePrompt);
    // The next game measures the window anew, and draws for it.
    game.send("\r");
    ASSERT_TRUE(waitForPass(game, mark + 1, smallWindowNotice("51x12", "30x10")));
}

TEST_F(Redraw, AResizeAtTheStartPromptWritesNothing)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(screen::startPrompt));
    ASSERT_TRUE(waitForLineRead(game));
    game.resize(30, 10);
    game.send("\r");
    ASSERT_TRUE(game.waitFor(smallWindowNotice("51x12", "30x10")));
    EXPECT_EQ(game.screen(), title + "\n" + clearScreen + clearScreen + smallWindowNotice("51x12", "30x10"))
        << "nothing at the prompt; the first pass fits the window as it is now";
}

// A window changed while the game is stopped tells the shell, which has the
// terminal then, and not the game: coming back, the game reads it anew.
// SIGSTOP cannot be caught: the game cannot give the terminal back, and the
// shell puts its own mode on it (bash does). Resumed, the game takes its back.
TEST_F(Redraw, AResumeAfterAStopItCouldNotCatchTakesTheKeyWaitsModeBack)
{
    PtyGame::Options options;
    options.binary = "/bin/dash";
    options.arguments = {"-i"};
    options.environment = {"LC_ALL=C", "TERM=xterm", "PS1=$ "};
    PtyGame shell(options);
    ASSERT_TRUE(shell.waitFor("$ "));
    const termios own = shell.terminalMode();
    shell.send(std::string(TAVRELIN_SCRIPTED_BINARY) + "\r");
    ASSERT_TRUE(shell.waitFor(screen::startPrompt));
    shell.send("\r");
    ASSERT_TRUE(shell.waitFor(screen::inputIndent));
    ASSERT_TRUE(echoGoesOff(shell));
    std::string children;
    std::ifstream("/proc/" + std::to_string(shell.pid()) + "/task/" + std::to_string(shell.pid()) + "/children") >>
        children;

    std::size_t mark = shell.size();
    ::kill(static_cast<pid_t>(std::stol(children)), SIGSTOP);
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
    EXPECT_TRUE(shell.waitFor(screen::winQuestion, mark)) << "a key, read at once, without Enter";
}

TEST_F(Redraw, AWindowChangedWhileStoppedIsMetOnResume)
{
    PtyGame::Options options;
    options.binary = "/bin/dash";
    options.arguments = {"-i"};
    options.environment = {"LC_ALL=C", "TERM=xterm", "PS1=$ "};
    PtyGame shell(options);
    ASSERT_TRUE(shell.waitFor("$ "));
    shell.send(std::string(TAVRELIN_SCRIPTED_BINARY) + "\r");
    ASSERT_TRUE(shell.waitFor(screen::startPrompt));
    shell.send("\r");
    ASSERT_TRUE(shell.waitFor(screen::inputIndent));
    ASSERT_TRUE(echoGoesOff(shell));
    std::string children;
    std::ifstream("/proc/" + std::to_string(shell.pid()) + "/task/" + std::to_string(shell.pid()) + "/children") >>
        children;

    std::size_t mark = shell.size();
    ::kill(static_cast<pid_t>(std::stol(children)), SIGTSTP);
    ASSERT_TRUE(shell.waitFor("$ ", mark)) << "the shell has the terminal again";
    shell.resize(30, 10);
    mark = shell.size();
    shell.send("fg\r");
    ASSERT_TRUE(waitForPass(shell, mark, smallWindowNotice("51x12", "30x10")));
    EXPECT_EQ(passesSince(shell, mark), (std::vector<std::string>{clearScreen + smallWindowNotice("51x12", "30x10")}));
}

} // namespace
