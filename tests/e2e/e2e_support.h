// What the end-to-end tests share: the screens as the game defines them, the game's launch, and waits for its states.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pty/pty_game.h"

// The game's texts, byte for byte in GBK, written here from its definition of
// the screens rather than taken from the game: a wrong byte in the game must
// not be mirrored here. Each is as many columns wide as it has bytes.
namespace shown {

// 18 spaces, "Tavrelin", 2 spaces, "v1.0".
inline constexpr char bannerLine[] = "                  Tavrelin  v1.0";

// 20 spaces, then "顺序排列1-15数字为赢".
inline constexpr char ruleLine[] = "                    "
                                   "\xCB\xB3\xD0\xF2\xC5\xC5\xC1\xD0"
                                   "1-15"
                                   "\xCA\xFD\xD7\xD6\xCE\xAA\xD3\xAE";

// 5 ideographic spaces, 4 spaces, 3 ideographic spaces, then "开始游戏(按任意键继续)...".
inline constexpr char startPrompt[] = "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1"
                                      "    "
                                      "\xA1\xA1\xA1\xA1\xA1\xA1"
                                      "\xBF\xAA\xCA\xBC\xD3\xCE\xCF\xB7"
                                      "(\xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBC\xCC\xD0\xF8)...";

// 5 ideographic spaces, 3 spaces, 4 ideographic spaces, 4 spaces, then "按任意键开始下一盘...".
inline constexpr char nextGamePrompt[] = "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1"
                                         "   "
                                         "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1"
                                         "    "
                                         "\xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBF\xAA\xCA\xBC\xCF\xC2\xD2\xBB\xC5\xCC...";

// 5 ideographic spaces, 4 spaces, 1 ideographic space, 5 spaces, then "按键介绍--上:i 下:k 左:j 右:l ".
inline constexpr char keyHelp[] = "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1"
                                  "    "
                                  "\xA1\xA1"
                                  "     "
                                  "\xB0\xB4\xBC\xFC\xBD\xE9\xC9\xDC--\xC9\xCF:i \xCF\xC2:k \xD7\xF3:j \xD3\xD2:l ";

// 5 ideographic spaces, 4 spaces, 6 ideographic spaces: where the cursor waits for a key.
inline constexpr char inputIndent[] = "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1"
                                      "    "
                                      "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1";

// 5 ideographic spaces, 4 spaces, 1 ideographic space, 5 spaces, then
// "您赢了,是否继续下一次游戏（Y/N）: " (full-width parentheses around an ASCII Y/N).
inline constexpr char winQuestion[] = "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1"
                                      "    "
                                      "\xA1\xA1"
                                      "     "
                                      "\xC4\xFA\xD3\xAE\xC1\xCB,\xCA\xC7\xB7\xF1\xBC\xCC\xD0\xF8"
                                      "\xCF\xC2\xD2\xBB\xB4\xCE\xD3\xCE\xCF\xB7"
                                      "\xA3\xA8Y/N\xA3\xA9: ";

// What a move toward an edge with no tile behind it writes after the indent.
inline constexpr char offBoardMessage[] = "Your move is error...";

// The length of a text above, without its terminating null.
template <std::size_t size>
constexpr std::size_t length(const char (&)[size])
{
    return size - 1;
}

static_assert(length(bannerLine) == 32 && length(ruleLine) == 40 && length(startPrompt) == 45);
static_assert(length(nextGamePrompt) == 46 && length(keyHelp) == 51 && length(inputIndent) == 26);
static_assert(length(winQuestion) == 55 && length(offBoardMessage) == 21);

// The title screen: the banner, three empty lines, the rules, an empty line, the prompt.
inline const std::string title = std::string(bannerLine) + "\n\n\n\n" + ruleLine + "\n\n" + startPrompt;

// The board of every deal, at step 0: ⒈ to ⒕, the gap, ⒖, one "j" from solved.
// Every line opens with the grid's indent: 5 ideographic spaces, 4 spaces, 3 ideographic spaces.
// A line of the board a line of the table: kept by hand.
// clang-format off
#define E2E_GRID "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1    \xA1\xA1\xA1\xA1\xA1\xA1"
inline const std::string dealtBoard =
    E2E_GRID "\xA9\xB0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xB4\n"  // ┌─┬─┬─┬─┐
    E2E_GRID "\xA9\xA6\xA2\xB1\xA9\xA6\xA2\xB2\xA9\xA6\xA2\xB3\xA9\xA6\xA2\xB4\xA9\xA6\n"  // │⒈│⒉│⒊│⒋│
    E2E_GRID "\xA9\xC0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xC8\n"  // ├─┼─┼─┼─┤
    E2E_GRID "\xA9\xA6\xA2\xB5\xA9\xA6\xA2\xB6\xA9\xA6\xA2\xB7\xA9\xA6\xA2\xB8\xA9\xA6\n"  // │⒌│⒍│⒎│⒏│
    E2E_GRID "\xA9\xC0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xC8"    // ├─┼─┼─┼─┤
    "      step:0\n"
    E2E_GRID "\xA9\xA6\xA2\xB9\xA9\xA6\xA2\xBA\xA9\xA6\xA2\xBB\xA9\xA6\xA2\xBC\xA9\xA6\n"  // │⒐│⒑│⒒│⒓│
    E2E_GRID "\xA9\xC0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xC8\n"  // ├─┼─┼─┼─┤
    E2E_GRID "\xA9\xA6\xA2\xBD\xA9\xA6\xA2\xBE\xA9\xA6\xA1\xA1\xA9\xA6\xA2\xBF\xA9\xA6\n"  // │⒔│⒕│　│⒖│
    E2E_GRID "\xA9\xB8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xBC\n"; // └─┴─┴─┴─┘
// The same board once "j" has solved it, at step 1: ⒖ slid left into the gap.
inline const std::string solvedBoard =
    E2E_GRID "\xA9\xB0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xD0\xA9\xA4\xA9\xB4\n"  // ┌─┬─┬─┬─┐
    E2E_GRID "\xA9\xA6\xA2\xB1\xA9\xA6\xA2\xB2\xA9\xA6\xA2\xB3\xA9\xA6\xA2\xB4\xA9\xA6\n"  // │⒈│⒉│⒊│⒋│
    E2E_GRID "\xA9\xC0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xC8\n"  // ├─┼─┼─┼─┤
    E2E_GRID "\xA9\xA6\xA2\xB5\xA9\xA6\xA2\xB6\xA9\xA6\xA2\xB7\xA9\xA6\xA2\xB8\xA9\xA6\n"  // │⒌│⒍│⒎│⒏│
    E2E_GRID "\xA9\xC0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xC8"    // ├─┼─┼─┼─┤
    "      step:1\n"
    E2E_GRID "\xA9\xA6\xA2\xB9\xA9\xA6\xA2\xBA\xA9\xA6\xA2\xBB\xA9\xA6\xA2\xBC\xA9\xA6\n"  // │⒐│⒑│⒒│⒓│
    E2E_GRID "\xA9\xC0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xC8\n"  // ├─┼─┼─┼─┤
    E2E_GRID "\xA9\xA6\xA2\xBD\xA9\xA6\xA2\xBE\xA9\xA6\xA2\xBF\xA9\xA6\xA1\xA1\xA9\xA6\n"  // │⒔│⒕│⒖│　│
    E2E_GRID "\xA9\xB8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xD8\xA9\xA4\xA9\xBC\n"; // └─┴─┴─┴─┘
// clang-format on
#undef E2E_GRID

// "窗口太小", then "需要 " and the size needed, then "现有 " and the window's.
inline std::string smallWindowNotice(const std::string& needed, const std::string& have)
{
    return "\xB4\xB0\xBF\xDA\xCC\xAB\xD0\xA1\n\xD0\xE8\xD2\xAA " + needed + "\n\xCF\xD6\xD3\xD0 " + have;
}

} // namespace shown

using shown::length;

// Starts each pass: the cursor home, the screen and its scrollback blanked.
inline const std::string clearScreen = "\x1b[H\x1b[2J\x1b[3J";
// The question that measures the terminal: where is the cursor?
inline const std::string cursorQuestion = "\x1b[6n";

// What a deal's first pass shows: the board, an empty line, the key help, the indent.
inline const std::string dealtPass =
    clearScreen + shown::dealtBoard + "\n" + shown::keyHelp + "\n" + shown::inputIndent;

// What stays up under the win question: the pass of the winning move, the
// solved board with the winning slide counted.
inline const std::string solvedPass =
    clearScreen + shown::solvedBoard + "\n" + shown::keyHelp + "\n" + shown::inputIndent;

// A known-deal game (TAVRELIN_SCRIPTED_BINARY...): the one this build made, or
// where the environment's TAVRELIN_E2E_GAMES names a folder, the game of the
// same name there: so the suite, built here, tests another build of the game
// (the static musl one).
std::string knownDealGame(const char* builtHere);
// The C library of the games: "glibc", or what TAVRELIN_E2E_C_LIBRARY says
// of those TAVRELIN_E2E_GAMES names ("musl").
std::string gamesCLibrary();
// The game built with a known deal: every deal is one "j" from solved.
PtyGame::Options scripted(const char* locale = "C");
// An interactive dash, for the tests that stop the game: stopping needs a
// job-control shell, as a game whose parent is outside its session would ignore SIGTSTP.
PtyGame::Options interactiveShell();

bool exitedWith(int status, int code);
bool killedBy(int status, int signal);

// The sentinel: a key that moves nothing and says so. Every deal has its gap
// in the bottom row, where "i" finds no tile below to bring up: the off-board
// message ends the pass it was read in, so the pass after the key is told from
// any that came before it (which a key that moves nothing in silence could not
// be). Sent once the game waits for a key with nothing left over, so that it
// is a key of its own and no escape sequence's end. Waits for its pass and
// returns where the message starts: everything before that came before the
// key. npos if the pass does not come.
std::size_t sendSentinel(PtyGame& game, const std::string& indent = shown::inputIndent);
// The sentinel's pass, from its clear: the boards after every key sent before
// it, a width answer among them, look like this.
std::string passAfterAKey(PtyGame& game, const std::string& indent);

// Reads until `needle` has appeared `count` times after `from`; true if that
// is how many there are then.
bool waitForCount(PtyGame& game, const std::string& needle, int count, std::size_t from = 0);
// Waits for the next pass after `from`: a clear, then what ends a pass.
bool waitForPass(PtyGame& game, std::size_t from, const std::string& end = shown::inputIndent);
// The passes since `from`, each from its clear.
std::vector<std::string> passesSince(const PtyGame& game, std::size_t from);
// Reads the game's output pipe into `seen` until `needle` is there; false if the pipe ends first.
bool readPipeUntil(PtyGame& game, std::string& seen, const std::string& needle);

// The game's key modes take echo and flow control off; this waits until they have.
bool echoGoesOff(const PtyGame& game);
// The system call a process is blocked in, and its first five arguments,
// from /proc/<pid>/syscall; number -1 while it runs or could run.
struct SystemCall {
    long number = -1;
    unsigned long arguments[5] = {};
    long firstArgument() const { return static_cast<long>(arguments[0]); }
};
SystemCall blockedIn(pid_t pid);
// Waits until the game waits for a key with nothing left over: blocked in its
// wait for the keyboard, the terminal in the key wait's mode (no echo, Ctrl+C a
// key), every byte typed taken, and none held for the rest of an escape sequence.
bool waitUntilWaitingForAKey(PtyGame& game);
// The same for a game that a shell on the terminal started.
bool waitUntilWaitingForAKey(PtyGame& terminal, pid_t game);
// Waits until the game waits for a line: where standard input is the
// keyboard, blocked in its wait for the keyboard in the line reads' mode
// (the game echoes and edits the line itself), every byte typed taken; from
// a pipe or a file, blocked reading standard input, the terminal in its own
// line mode, no whole line typed that it has not taken. False if it ends or
// goes on instead.
bool waitUntilReadingALine(PtyGame& game);
// The line read of any mode's flags: the game's own (blocked in its wait for
// the keyboard, no echo, no line editing, nothing typed left), or the
// terminal's (blocked in a read of standard input, in lines).
bool waitUntilEditingALine(PtyGame& game);
bool waitUntilTheTerminalReadsALine(PtyGame& game);
// The same for a game that a shell on the terminal started.
bool waitUntilReadingALine(PtyGame& terminal, pid_t game);
// Waits until the game is blocked writing to the terminal in its mode between
// key waits, where Ctrl+C ends the run: a key read over, its pass on the way.
bool waitUntilWritingInTheGamesMode(const PtyGame& game);
// Waits until the process is in a state of /proc/<pid>/stat ('T' stopped, 'S' sleeping...).
bool waitForProcessState(pid_t pid, char state);

class Game : public testing::Test {
protected:
    // From launch to the first key wait.
    void startGame(PtyGame& game);
    // From launch to the win question of the first deal ("j" solves it),
    // the game waiting for the answer's line.
    void winAndWaitForTheAnswer(PtyGame& game);
    // From an interactive dash (`interactiveShell()`) to the game waiting for
    // its first key: `own` is the terminal's mode as the shell had it, `game`
    // the game's process.
    void startFromTheShell(PtyGame& shell, termios& own, pid_t& game);
};
