// The static arm64 build's smoke test: its known-deal game under qemu-user on a pseudo-terminal, in a UTF-8 locale.
// The title, the first board aligned, a move drawn, then SIGTERM at the key wait: the run ends by it and the terminal's
// mode is as it was. Set TAVRELIN_ARM64_GAME to the game (build-musl-arm64/tests/tavrelin_scripted) to run it.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "pty/pty_game.h"
#include "support/columns.h"
#include "support/gbk_text.h"
#include "support/select_call.h"

namespace {

// Where a terminal that draws the frame one column wide shows the board's
// strokes and the step label: the board aligned.
const std::vector<int> frameColumns{21, 25, 29, 33, 37};
constexpr int stepLabelColumn = 45;
constexpr int boardLines = 9;

// The board's lines in the pass that starts at `clear`, checked line by line.
std::vector<std::string> alignedBoard(const std::string& screen, std::size_t clear)
{
    std::istringstream pass(screen.substr(clear + clearScreen.size()));
    std::vector<std::string> lines;
    for (int number = 1; number <= boardLines; ++number) {
        SCOPED_TRACE("board line " + std::to_string(number));
        std::string line;
        std::getline(pass, line);
        EXPECT_EQ(strokeColumns(line, 1), frameColumns);
        const std::size_t label = line.find("step:");
        EXPECT_EQ(label != std::string::npos, number == 5);
        if (label != std::string::npos) {
            EXPECT_EQ(columnAt(line, label, 1), stepLabelColumn);
        }
        lines.push_back(line);
    }
    return lines;
}

// The system call the emulator is blocked in: qemu-user makes the game's
// select (pselect6 on arm64) a pselect6 of its own.
long blockedIn(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    file >> number;
    return number;
}

// The game waits for a key: the terminal in the key wait's mode (no echo,
// Ctrl+C a key), every byte typed taken, the emulator blocked in the wait.
bool waitUntilEmulatedGameWaitsForAKey(PtyGame& game)
{
    for (int i = 0; i < 1000 && game.running(); ++i) {
        const int terminal = game.openTerminalSide();
        int typed = -1;
        if (terminal >= 0) {
            ::ioctl(terminal, TIOCINQ, &typed);
            ::close(terminal);
        }
        const long call = blockedIn(game.pid());
        if (!(game.terminalMode().c_lflag & (ECHO | ISIG)) && typed == 0 && isSelectCall(call))
            return true;
        game.readSome(10); // keeps the terminal drained while it waits
    }
    return false;
}

class UnderQemu : public testing::Test {
protected:
    void SetUp() override
    {
        const char* game = std::getenv("TAVRELIN_ARM64_GAME");
        if (game == nullptr || *game == '\0')
            GTEST_SKIP() << "TAVRELIN_ARM64_GAME is not set";
        const char* qemu = std::getenv("TAVRELIN_QEMU");
        options_.binary = qemu != nullptr && *qemu != '\0' ? qemu : "/usr/bin/qemu-aarch64";
        options_.arguments = {game};
        options_.environment = {"LC_ALL=C.UTF-8", "TERM=xterm"};
    }

    PtyGame::Options options_;
};

constexpr int qemuStartMs = 30000;

TEST_F(UnderQemu, TitleAlignedBoardAMoveThenSigtermAtTheKeyWait)
{
    PtyGame game(options_);
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::title), 0, qemuStartMs)) << game.screen();
    const termios own = game.terminalMode();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(cursorQuestion)) << "a UTF-8 locale measures the terminal";
    game.send("\x1b[1;2R"); // drawn one column wide
    const std::size_t asked = game.screen().find(cursorQuestion);
    const std::string indent = gbkToUtf8(shown::inputIndent, AmbiguousWidth::narrow);
    ASSERT_TRUE(game.waitFor(indent, asked));
    const std::vector<std::string> first = alignedBoard(game.screen(), game.screen().find(clearScreen, asked));
    ASSERT_FALSE(HasFailure()) << game.screen().substr(asked);
    EXPECT_NE(first[7].find("14"), std::string::npos) << "the deal's last row: 13 14 gap 15";

    // "k" brings the 11 above the gap down into it.
    ASSERT_TRUE(waitUntilEmulatedGameWaitsForAKey(game));
    const std::size_t mark = game.size();
    game.send("k");
    ASSERT_TRUE(game.waitFor("step:1", mark));
    ASSERT_TRUE(game.waitFor(indent, game.screen().find("step:1", mark)));
    const std::vector<std::string> moved = alignedBoard(game.screen(), game.screen().rfind(clearScreen));
    EXPECT_NE(first[5].find("11"), std::string::npos) << "the third row: 9 10 11 12";
    EXPECT_EQ(moved[5].find("11"), std::string::npos) << moved[5];
    EXPECT_NE(moved[7].find("11"), std::string::npos) << moved[7];

    ASSERT_TRUE(waitUntilEmulatedGameWaitsForAKey(game));
    ::kill(game.pid(), SIGTERM);
    const int status = game.waitExit(10000);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    const termios after = game.terminalMode();
    EXPECT_EQ(after.c_lflag, own.c_lflag);
    EXPECT_EQ(after.c_iflag, own.c_iflag);
    EXPECT_EQ(after.c_oflag, own.c_oflag);
}

} // namespace
