// The end-to-end tests' launches and waits: each defined here once.
#include "e2e_support.h"

#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "support/select_call.h"

namespace {

// The wait for a key: select with no time limit (its fifth argument). The
// wait for the rest of an escape sequence, or for the terminal's answer, has one.
bool inTheKeyWait(const SystemCall& call) { return isSelectCall(call.number) && call.arguments[4] == 0; }

// What is typed on the terminal and not read yet: whole lines in line mode, bytes otherwise.
int typedWaiting(const PtyGame& game)
{
    // Opened anew for each question and closed here. The result stays -1 when the terminal cannot
    // be opened or asked, which the callers, testing for 0, take as not ready yet.
    const int terminal = game.openTerminalSide();
    int waiting = -1;
    if (terminal >= 0 && ::ioctl(terminal, TIOCINQ, &waiting) != 0)
        waiting = -1;
    if (terminal >= 0)
        ::close(terminal);
    return waiting;
}

// Reads what the terminal shows, so that it stays drained, until `holds`
// says so (true) or about five seconds have gone or the game has ended (false).
template <typename Holds>
bool untilWithTheTerminalDrained(PtyGame& terminal, Holds holds)
{
    for (int i = 0; i < 500 && terminal.running(); ++i) {
        if (holds())
            return true;
        terminal.readSome(10);
    }
    return false;
}

} // namespace

SystemCall blockedIn(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    SystemCall call;
    // A process that runs, or could run and waits for a processor, reads
    // "running": no number, and a failed read of one would store 0, which
    // is read() on some systems (x86_64), its first argument 0 as well.
    long number = -1;
    if (!(file >> number))
        return call;
    call.number = number;
    file >> std::hex;
    for (unsigned long& argument : call.arguments)
        file >> argument;
    return call;
}

std::string knownDealGame(const char* builtHere)
{
    const char* folder = std::getenv("TAVRELIN_E2E_GAMES");
    // A variable that is set but empty counts as not set.
    if (folder == nullptr || *folder == '\0')
        return builtHere;
    const std::string path = builtHere;
    // Only the last part of the path is kept, slash included: "/build/game" with the folder
    // "/musl" gives "/musl/game". The path must contain a slash, or substr throws.
    return folder + path.substr(path.rfind('/'));
}

std::string gamesCLibrary()
{
    const char* library = std::getenv("TAVRELIN_E2E_C_LIBRARY");
    return library == nullptr || *library == '\0' ? "glibc" : library;
}

PtyGame::Options scripted(const char* locale)
{
    PtyGame::Options options;
    options.binary = knownDealGame(TAVRELIN_SCRIPTED_BINARY);
    // LC_ALL outranks LC_CTYPE and LANG, so the locale passed in is the one that decides.
    options.environment = {std::string("LC_ALL=") + locale, "TERM=xterm"};
    return options;
}

PtyGame::Options interactiveShell()
{
    PtyGame::Options options;
    options.binary = "/bin/dash";
    options.arguments = {"-i"};
    // The fixed prompt is what startFromTheShell waits for to know that the shell is ready.
    options.environment = {"LC_ALL=C", "TERM=xterm", "PS1=$ "};
    return options;
}

// The exit code has a meaning only once WIFEXITED holds, so the order of the tests matters;
// killedBy follows the same pattern for signals.
bool exitedWith(int status, int code) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool killedBy(int status, int signal) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal; }

std::size_t sendSentinel(PtyGame& game, const std::string& indent)
{
    if (!waitUntilWaitingForAKey(game))
        return std::string::npos;
    // Noted before the key goes out, so that an earlier message already on the screen is not
    // found.
    const std::size_t sent = game.size();
    game.send("i");
    // With the clear attached, a match proves that the message ended its pass and that the next
    // one has begun.
    const std::string said = std::string(shown::offBoardMessage) + "\n" + clearScreen;
    if (!game.waitFor(said, sent))
        return std::string::npos;
    const std::size_t at = game.screen().find(said, sent);
    // Searching from behind the clear keeps the indent of the pass before it from counting.
    if (!game.waitFor(indent, at + said.size()))
        return std::string::npos;
    return at;
}

std::string passAfterAKey(PtyGame& game, const std::string& indent)
{
    const std::size_t at = sendSentinel(game, indent);
    if (at == std::string::npos)
        return {};
    // The extra 1 skips the line feed after the message, so the text starts at the clear.
    return game.screen().substr(at + length(shown::offBoardMessage) + 1);
}

bool waitForCount(PtyGame& game, const std::string& needle, int count, std::size_t from)
{
    // The smaller value keeps substr from throwing when `from` lies beyond what has been read.
    auto seen = [&] { return countOf(game.screen().substr(std::min(from, game.size())), needle); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen() < count && std::chrono::steady_clock::now() < deadline)
        game.readSome(20);
    // Equality, not "at least": a read that brings in more than `count` makes the result false.
    return seen() == count;
}

bool waitForPass(PtyGame& game, std::size_t from, const std::string& end)
{
    // The find runs only after the first wait has succeeded, so it has a clear to find, and an end
    // text before that clear does not count.
    return game.waitFor(clearScreen, from) && game.waitFor(end, game.screen().find(clearScreen, from));
}

std::vector<std::string> passesSince(const PtyGame& game, std::size_t from)
{
    const std::string text = game.screen();
    std::vector<std::string> passes;
    for (std::size_t at = text.find(clearScreen, from); at != std::string::npos;) {
        // Starting one byte further on finds the following clear instead of the same one. Without
        // a next clear the pass runs to the end of the text and the loop stops; anything before
        // the first clear is left out.
        const std::size_t next = text.find(clearScreen, at + 1);
        passes.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return passes;
}

bool readPipeUntil(PtyGame& game, std::string& seen, const std::string& needle)
{
    char buffer[4096];
    // The text is searched before each read, so a needle taken in by an earlier call with the same
    // string returns at once.
    while (seen.find(needle) == std::string::npos) {
        const ssize_t n = ::read(game.outputPipe(), buffer, sizeof buffer);
        // The pipe's end and a read error are treated alike.
        if (n <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool echoGoesOff(const PtyGame& game)
{
    // The line reads' mode has no echo either, but keeps the terminal's flow control.
    auto inAKeyMode = [&] {
        const termios mode = game.terminalMode();
        return !(mode.c_lflag & ECHO) && !(mode.c_iflag & IXON);
    };
    for (int i = 0; i < 200 && !inAKeyMode(); ++i)
        ::usleep(5000);
    return inAKeyMode();
}

bool waitUntilWaitingForAKey(PtyGame& game) { return waitUntilWaitingForAKey(game, game.pid()); }

bool waitUntilWaitingForAKey(PtyGame& terminal, pid_t game)
{
    return untilWithTheTerminalDrained(terminal, [&] {
        const termios mode = terminal.terminalMode();
        // The line reads' mode keeps the terminal's flow control; the key wait's does not.
        return !(mode.c_lflag & (ECHO | ISIG)) && !(mode.c_iflag & IXON) && inTheKeyWait(blockedIn(game)) &&
            typedWaiting(terminal) == 0;
    });
}

bool waitUntilReadingALine(PtyGame& game) { return waitUntilReadingALine(game, game.pid()); }

bool waitUntilReadingALine(PtyGame& game, pid_t pid)
{
    return untilWithTheTerminalDrained(game, [&] {
        const tcflag_t ownLineMode = ECHO | ICANON;
        const termios mode = game.terminalMode();
        const SystemCall call = blockedIn(pid);
        // Where standard input is the keyboard, the game reads the line
        // itself: blocked in its wait for the keyboard, in the line reads'
        // mode (no echo, no line editing, no signal keys, the terminal's own
        // flow control), every byte typed taken.
        const bool readingItself = !(mode.c_lflag & (ECHO | ICANON | ISIG)) && (mode.c_iflag & IXON) &&
            inTheKeyWait(call) && typedWaiting(game) == 0;
        // From a pipe or a file: blocked in the read, or, where standard
        // input does not block, in the select that waits for it, the
        // terminal in its own mode, no whole line typed that it has not taken.
        const bool readingStandardInput =
            (call.number == SYS_read && call.firstArgument() == STDIN_FILENO) || inTheKeyWait(call);
        return readingItself ||
            ((mode.c_lflag & ownLineMode) == ownLineMode && readingStandardInput && typedWaiting(game) == 0);
    });
}

bool waitUntilEditingALine(PtyGame& game)
{
    return untilWithTheTerminalDrained(game, [&] {
        const termios mode = game.terminalMode();
        return !(mode.c_lflag & (ECHO | ICANON)) && inTheKeyWait(blockedIn(game.pid())) && typedWaiting(game) == 0;
    });
}

bool waitUntilTheTerminalReadsALine(PtyGame& game)
{
    return untilWithTheTerminalDrained(game, [&] {
        const SystemCall call = blockedIn(game.pid());
        return (game.terminalMode().c_lflag & ICANON) && call.number == SYS_read &&
            call.firstArgument() == STDIN_FILENO;
    });
}

bool waitUntilWritingInTheGamesMode(const PtyGame& game)
{
    // ISIG tells this mode from the key wait's, where Ctrl+C is a key and the flag is off.
    auto writing = [&] { return (game.terminalMode().c_lflag & ISIG) && blockedIn(game.pid()).number == SYS_write; };
    // Sleeps and does not read: draining the terminal would let the blocked write finish and end
    // the very state waited for.
    for (int i = 0; i < 500 && !writing(); ++i)
        ::usleep(2000);
    return writing();
}

bool waitForProcessState(pid_t pid, char state)
{
    auto current = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string number, name, letter;
        // The state is the third field, counted by blanks, so the program's name must contain
        // none. For a process that is gone the letter stays empty and matches no state.
        stat >> number >> name >> letter;
        return letter;
    };
    for (int i = 0; i < 200 && current() != std::string(1, state); ++i)
        ::usleep(10000);
    return current() == std::string(1, state);
}

void Game::startGame(PtyGame& game)
{
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
}

void Game::winAndWaitForTheAnswer(PtyGame& game)
{
    // A failed ASSERT leaves only the method it stands in; this wrapper ends the present one too,
    // before a key is sent to a game that never started.
    ASSERT_NO_FATAL_FAILURE(startGame(game));
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion));
    ASSERT_TRUE(waitUntilReadingALine(game));
}

void Game::startFromTheShell(PtyGame& shell, termios& own, pid_t& game)
{
    ASSERT_TRUE(shell.waitFor("$ "));
    // Taken at the prompt, before the game runs, so that tests can compare the terminal with what
    // the shell had set.
    own = shell.terminalMode();
    shell.send(knownDealGame(TAVRELIN_SCRIPTED_BINARY) + "\r");
    ASSERT_TRUE(shell.waitFor(shown::startPrompt));
    shell.send("\r");
    ASSERT_TRUE(shell.waitFor(shown::inputIndent));
    ASSERT_TRUE(echoGoesOff(shell)) << "waiting for a key without echo";
    // The shell's one child is the game it started.
    std::string children;
    std::ifstream("/proc/" + std::to_string(shell.pid()) + "/task/" + std::to_string(shell.pid()) + "/children") >>
        children;
    // Checked first because stol throws on an empty text. It reads up to the first blank, which
    // gives the process number.
    ASSERT_FALSE(children.empty()) << "the shell started the game";
    game = static_cast<pid_t>(std::stol(children));
    // Stopped before, the game would go on drawing once continued.
    ASSERT_TRUE(waitUntilWaitingForAKey(shell, game));
}
