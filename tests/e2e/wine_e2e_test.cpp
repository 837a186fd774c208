// The Windows end-to-end suite (windows_e2e_test.cpp) under Wine, on a pseudo-terminal that Wine's console draws on.
// Set TAVRELIN_WINDOWS_TESTS to the Windows build's tests folder to run it
// (`ctest --preset wine` does); extra arguments for the suite, such as
// --gtest_repeat=20, in TAVRELIN_WINDOWS_TEST_ARGS. TAVRELIN_WINDOWS_GAME names
// another tavrelin.exe to play (the release's), in the cases that need no known
// deal.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pty/pty_game.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each of the suite's waits is bounded on its own; this bounds the whole, a
// suite repeated twenty times included.
constexpr auto suiteLimit = std::chrono::minutes(40);

std::string fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

TEST(UnderWine, TheWindowsSuitePassesOnARealConsole)
{
    const std::string folder = fromEnvironment("TAVRELIN_WINDOWS_TESTS");
    if (folder.empty())
        GTEST_SKIP() << "TAVRELIN_WINDOWS_TESTS is not set";
    PtyGame::Options options;
    options.binary = "/usr/bin/wine";
    options.arguments = {folder + "/windows_e2e_tests.exe"};
    const std::string game = fromEnvironment("TAVRELIN_WINDOWS_GAME");
    if (!game.empty()) {
        // Wine's drive Z: is the root of this machine's files.
        std::string windowsPath = "Z:" + game;
        std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
        options.arguments.push_back("--game=" + windowsPath);
    }
    std::istringstream extra(fromEnvironment("TAVRELIN_WINDOWS_TEST_ARGS"));
    for (std::string argument; extra >> argument;)
        options.arguments.push_back(argument);
    options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm", "WINEDEBUG=-all", "PATH=/usr/bin:/bin",
                           "HOME=" + fromEnvironment("HOME")};
    if (!fromEnvironment("WINEPREFIX").empty())
        options.environment.push_back("WINEPREFIX=" + fromEnvironment("WINEPREFIX"));
    // The suite's report goes to a pipe; the terminal is the console it plays on.
    options.outputToPipe = true;
    options.rows = 40;
    options.columns = 120;
    PtyGame suite(options);

    // Read the report as it comes, and keep the terminal drained: Wine's
    // console waits when the terminal takes no more.
    std::string report;
    const auto deadline = Clock::now() + suiteLimit;
    for (bool reportEnded = false; !reportEnded && Clock::now() < deadline;) {
        pollfd ready{suite.outputPipe(), POLLIN, 0};
        if (::poll(&ready, 1, 20) > 0) {
            char chunk[4096];
            const ssize_t got = ::read(suite.outputPipe(), chunk, sizeof chunk);
            if (got > 0)
                report.append(chunk, static_cast<std::size_t>(got));
            reportEnded = got <= 0;
        }
        while (suite.readSome(0)) {}
        suite.discardOutput();
    }
    const int status = suite.waitExit(60000);
    std::cout << report;
    ASSERT_NE(status, -1) << "the suite did not end in time";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(report.find("[  PASSED  ]"), std::string::npos);
}

} // namespace
