// The Windows build's smoke test: tavrelin.exe under Wine on a pseudo-terminal.
// Wine maps its console onto the terminal; the test covers the title, Enter, a
// move with its redraw, an arrow key, and standard input at its end. Set TAVRELIN_WINDOWS_EXE to run it.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "pty/pty_game.h"

namespace {

class UnderWine : public testing::Test {
protected:
    void SetUp() override
    {
        const char* exe = std::getenv("TAVRELIN_WINDOWS_EXE");
        if (exe == nullptr || *exe == '\0')
            GTEST_SKIP() << "TAVRELIN_WINDOWS_EXE is not set";
        options_.binary = "/usr/bin/wine";
        options_.arguments = {exe};
        options_.environment = {"LC_ALL=C.UTF-8", "TERM=xterm", "WINEDEBUG=-all",
                                std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/root"),
                                "PATH=/usr/bin:/bin"};
        if (const char* prefix = std::getenv("WINEPREFIX"))
            options_.environment.push_back(std::string("WINEPREFIX=") + prefix);
    }

    PtyGame::Options options_;
};

constexpr int wineStartMs = 60000;

TEST_F(UnderWine, TitleEnterMoveAndArrow)
{
    PtyGame game(options_);
    ASSERT_TRUE(game.waitFor("Tavrelin", 0, wineStartMs)) << game.screen();
    ASSERT_TRUE(game.waitFor(")...")) << "the start prompt";
    game.drain(1000); // Wine takes the terminal into its own mode only after the first output
    game.send("\r");
    ASSERT_TRUE(game.waitFor("step:0", 0, 10000)) << game.screen();

    // One of i and k always has a tile to move: the gap is never in both the
    // top and the bottom row.
    std::size_t mark = game.size();
    std::string undo = "k";
    game.send("i");
    game.drain(500);
    if (game.screen().find("step:1", mark) == std::string::npos) {
        game.send("k");
        undo = "i";
    }
    ASSERT_TRUE(game.waitFor("step:1", mark, 10000)) << "a move and its redraw";

    mark = game.size();
    game.send("\x1b[A"); // up arrow: two codes, neither moves a tile
    game.drain(800);
    EXPECT_EQ(game.screen().find("step:2", mark), std::string::npos);
    game.send(undo); // the game still takes moves after it
    EXPECT_TRUE(game.waitFor("step:2", mark, 10000));
    EXPECT_TRUE(game.running());
}

TEST_F(UnderWine, StandardInputAtItsEndStartsWithoutEnter)
{
    options_.inputFromDevNull = true;
    PtyGame game(options_);
    ASSERT_TRUE(game.waitFor("step:0", 0, wineStartMs)) << game.screen();
    EXPECT_TRUE(game.running());
}

TEST_F(UnderWine, WithoutAConsoleEndsWithStatusOneAndWritesGbkAsStored)
{
    const std::string out = testing::TempDir() + "tavrelin-wine-out";
    const std::string err = testing::TempDir() + "tavrelin-wine-err";
    const std::string command =
        "WINEDEBUG=-all setsid /usr/bin/wine '" + options_.arguments[0] + "' </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream errors(err), screen(out, std::ios::binary);
    const std::string said((std::istreambuf_iterator<char>(errors)), {});
    const std::string written((std::istreambuf_iterator<char>(screen)), {});
    EXPECT_NE(said.find("terminal keyboard"), std::string::npos) << said;
    EXPECT_NE(written.find("\xA9\xB0\xA9\xA4\xA9\xD0"), std::string::npos) << "the frame's GBK bytes";
    std::remove(out.c_str());
    std::remove(err.c_str());
}

} // namespace
