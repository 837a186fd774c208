// The real game on a pseudo-terminal: screens, keys, replay, signals and exit statuses.
#include <fcntl.h>
#include <signal.h>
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
    PtyGame game(scripted());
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

INSTANTIATE_TEST_SUITE_P(Signals, KilledGame, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR2),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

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

    shell.send("fg\r"); // the shell gives the terminal back and continues the game
    ASSERT_TRUE(waitForState("S"));
    EXPECT_TRUE(echoGoesOff(shell)) << "the key-read mode is back after resuming";
    EXPECT_FALSE(shell.terminalMode().c_lflag & ISIG) << "and Ctrl+C is a key again";
    const std::size_t mark = shell.size();
    shell.send("j");
    EXPECT_TRUE(shell.waitFor(screen::winQuestion, mark));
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
