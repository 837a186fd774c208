// The real game on a pseudo-terminal: UTF-8 and GBK terminals, the locale by name, and the terminal's width answer.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/output/terminal_text.h"
#include "e2e_support.h"
#include "pty/pty_game.h"
#include "support/columns.h"
#include "support/gbk_text.h"

namespace {

// Where a terminal that draws the board aligned shows its vertical strokes, and the step label.
const std::vector<int> frameColumns{21, 25, 29, 33, 37};
constexpr int stepLabelColumn = 45;
constexpr int boardLines = 9;
constexpr int stepLine = 5; // the middle one

// Takes the measuring character off the screen again.
const std::string wipeLine = "\r\x1b[K";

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
void expectBoardLine(const std::string& line, int number, int ambiguous, TextEncoding encoding)
{
    SCOPED_TRACE("line " + std::to_string(number));
    EXPECT_EQ(strokeColumns(line, ambiguous, encoding), frameColumns);
    EXPECT_TRUE(!line.empty() && line.back() != ' ');
    const std::size_t label = line.find("step:");
    EXPECT_EQ(label != std::string::npos, number == stepLine);
    if (label != std::string::npos) {
        EXPECT_EQ(columnAt(line, label, ambiguous, encoding), stepLabelColumn);
    }
}

// What is not an answer makes passes of its own; the pass after the sentinel
// comes after them all, and shows what the answer said.
TEST_P(Utf8Terminal, BoardStaysAlignedAndTheGameGoesOn)
{
    const AmbiguousWidth width = GetParam().shown;
    PtyGame game(scripted("C.UTF-8"));
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::startPrompt, width)));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(cursorQuestion));
    game.send(GetParam().answer);
    const std::size_t asked = game.screen().find(cursorQuestion);
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::inputIndent, width), asked));
    EXPECT_EQ(game.screen().substr(asked + cursorQuestion.size(), wipeLine.size()), wipeLine)
        << "the measuring character is wiped at once";

    const std::string after = passAfterAKey(game, gbkToUtf8(shown::inputIndent));
    ASSERT_EQ(after.rfind(clearScreen, 0), 0u);
    std::istringstream pass(after.substr(clearScreen.size()));
    const int columns = width == AmbiguousWidth::wide ? 2 : 1;
    for (int line = 1; line <= boardLines; ++line) {
        std::string row;
        std::getline(pass, row);
        expectBoardLine(row, line, columns, TextEncoding::utf8);
    }
    EXPECT_NE(game.screen().find(width == AmbiguousWidth::wide ? "⒖" : "15", asked), std::string::npos);

    const std::size_t mark = game.size();
    game.send("j");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::winQuestion, width), mark));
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
    ASSERT_TRUE(game.waitFor(cursorQuestion));
    game.send("k\x1b[1;2Ri"); // a key, the answer, another key
    ASSERT_TRUE(game.waitFor("step:2\n"));
}

TEST(CLocale, WritesTheStoredBytesAndAsksTheTerminalNothing)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    const std::size_t sentinel = sendSentinel(game);
    ASSERT_NE(sentinel, std::string::npos);
    EXPECT_EQ(game.screen().find(cursorQuestion), std::string::npos);
    const std::string first = game.screen().substr(0, sentinel);
    EXPECT_EQ(first.substr(first.rfind(clearScreen)), dealtPass);
}

// A locale that the C library cannot load (named by ssh from another machine,
// or in a container without locales) still names what the terminal reads; one
// that loads decides as the C library says, LC_ALL before LC_CTYPE before LANG.
struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    const char* probe; // the measuring character before the cursor question, or none
    bool utf8;         // the texts converted to UTF-8, else the GBK bytes as stored
    // A name that says neither UTF-8 nor GBK leaves it to the C library:
    // glibc cannot load these, so the bytes are as stored; musl loads every
    // name, and every locale it loads but C is UTF-8.
    bool cLibraryDecides = false;
};

class LocaleByName : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleByName, DecidesTheTextAndTheWidthQuestion)
{
    LocaleCase c = GetParam();
    if (c.cLibraryDecides && gamesCLibrary() == "musl") {
        c.probe = "\u2500";
        c.utf8 = true;
    }
    PtyGame::Options options = scripted();
    options.environment = c.environment;
    options.environment.push_back("TERM=xterm");
    PtyGame game(options);
    const std::string prompt = c.utf8 ? gbkToUtf8(shown::startPrompt) : shown::startPrompt;
    ASSERT_TRUE(game.waitFor(prompt)) << testing::PrintToString(game.screen());
    game.send("\r");
    const std::string indent = c.utf8 ? gbkToUtf8(shown::inputIndent) : shown::inputIndent;
    ASSERT_TRUE(game.waitFor(clearScreen));
    const std::size_t cleared = game.screen().find(clearScreen);
    ASSERT_TRUE(game.waitFor(indent, cleared)) << "the first board, after any question has had its wait";
    const std::string first = game.screen().substr(cleared);
    if (c.probe != nullptr)
        EXPECT_EQ(first.find(clearScreen + "\r" + c.probe + cursorQuestion), 0u) << testing::PrintToString(first);
    else
        EXPECT_EQ(first.find(cursorQuestion), std::string::npos) << "no question without a codeset to measure";
    if (c.utf8) {
        EXPECT_NE(first.find("\u2502"), std::string::npos) << "the frame in UTF-8";
        EXPECT_EQ(first.find(shown::inputIndent), std::string::npos);
    } else {
        const std::string board = dealtPass.substr(clearScreen.size());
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
                    LocaleCase{"Latin1", {"LANG=zz_ZZ.ISO-8859-1"}, nullptr, false, true},
                    LocaleCase{"LcCtypeAlone", {"LC_CTYPE=xx_XX.UTF-8"}, "\u2500", true},
                    LocaleCase{"EmptyLcAll", {"LC_ALL=", "LANG=xx_XX.UTF-8"}, "\u2500", true},
                    LocaleCase{"LcAllCOverLang", {"LC_ALL=C", "LANG=xx_XX.UTF-8"}, nullptr, false},
                    LocaleCase{
                        "LcCtypeOverLang", {"LC_CTYPE=zz_ZZ.ISO-8859-1", "LANG=xx_XX.UTF-8"}, nullptr, false, true}),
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
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    game.send("\r");
    ASSERT_TRUE(game.waitFor("\r\xA9\xA4" + cursorQuestion)) << "the GBK frame character measures";
    game.send(GetParam().answer);
    const std::size_t asked = game.screen().find(cursorQuestion);
    ASSERT_TRUE(game.waitFor(shown::inputIndent, asked));
    std::string expected = dealtPass;
    if (GetParam().narrow) {
        TerminalText narrow(TextEncoding::gbk);
        narrow.setWidth(AmbiguousWidth::narrow);
        std::string fitted;
        narrow.convert(expected.data(), expected.size(), fitted);
        expected = fitted;
    }
    const std::string pass = passAfterAKey(game, shown::inputIndent);
    EXPECT_EQ(pass, expected) << "the pass as the converter makes it of the whole text";
    // Read from the bytes as the terminal draws them: strokes where a GBK
    // console has them, and no line that ends in a blank.
    std::istringstream lines(pass.substr(std::min(pass.size(), clearScreen.size())));
    std::string line;
    int row = 1;
    for (; row <= boardLines && std::getline(lines, line); ++row)
        expectBoardLine(line, row, GetParam().narrow ? 1 : 2, TextEncoding::gbk);
    EXPECT_EQ(row, boardLines + 1);
    game.send("j");
    ASSERT_TRUE(game.waitFor(shown::winQuestion, asked));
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
    ASSERT_TRUE(game.waitFor(cursorQuestion));
    const std::string indent = gbkToUtf8(shown::inputIndent);
    ASSERT_TRUE(game.waitFor(indent, game.screen().find(cursorQuestion))) << "the first board waits no longer";
    ASSERT_NE(game.screen().find("15"), std::string::npos) << "drawn narrow without an answer";

    std::size_t mark = game.size();
    game.send("\x1b[1;3Rk");
    ASSERT_TRUE(game.waitFor("step:1\n", mark));
    ASSERT_TRUE(game.waitFor(indent, game.screen().rfind(clearScreen)));
    // The sentinel: "i" slides the tile back, and its pass is the only one at step 2.
    const std::size_t moved = game.size();
    game.send("i");
    ASSERT_TRUE(game.waitFor("step:2\n", moved));
    const std::size_t sentinel = game.screen().rfind(clearScreen, game.screen().find("step:2\n", moved));
    ASSERT_TRUE(game.waitFor(indent, sentinel));
    EXPECT_EQ(countOf(game.screen().substr(mark, sentinel - mark), clearScreen), 1) << "the answer made no pass";
    const std::string text = game.screen().substr(0, sentinel);
    std::string pass = text.substr(text.rfind(clearScreen) + clearScreen.size());
    EXPECT_NE(pass.find("⒖"), std::string::npos) << "wide from the answer on";
    std::istringstream lines(pass);
    for (std::string line; std::getline(lines, line) && line.find("\u2502") != std::string::npos;)
        EXPECT_EQ(strokeColumns(line, 2), frameColumns);

    mark = game.size();
    game.send("\x1b[1;2R"); // answered already: a modified F3
    EXPECT_TRUE(waitForCount(game, clearScreen, countOf(game.screen(), clearScreen) + 2));
    EXPECT_NE(game.screen().substr(mark).find("⒖"), std::string::npos) << "still wide";
}

// A late answer that comes with the winning key is still the answer: never
// typed into the win question's line.
TEST(LateWidthAnswer, WithTheWinningKeyIsNotTypedIntoTheQuestion)
{
    PtyGame game(scripted("C.UTF-8"));
    ASSERT_TRUE(game.waitFor("..."));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(cursorQuestion));
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::inputIndent), game.screen().find(cursorQuestion)));
    game.send("j\x1b[1;3R");
    const std::string question = gbkToUtf8(shown::winQuestion);
    ASSERT_TRUE(game.waitFor(question));
    const std::size_t asked = game.screen().find(question);
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("y\r");
    const std::string prompt = gbkToUtf8(shown::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(prompt, asked)) << "the answer is the player's y";
    EXPECT_EQ(game.screen().substr(asked), question + "y\n" + clearScreen + prompt) << "nothing typed into the line";
    const std::size_t mark = game.size();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::inputIndent), mark));
    EXPECT_NE(game.screen().find("⒖", mark), std::string::npos) << "the next board is drawn wide";
}

// A run short of descriptors may find no room for iconv's converter (at
// ulimit -n 6 the terminal takes descriptor 3 and the redraw pipe 4 and 5,
// and iconv cannot open its modules): the game's own table converts its
// texts then, and they read as they do through iconv.
class FewDescriptors : public testing::TestWithParam<int> {};

// The sanitizers' runtime needs descriptors of its own: the check of a
// polymorphic object's type opens a pipe to learn whether memory can be read,
// and where it cannot it takes the object for a bad one and ends the run. So
// a game built with them cannot run this short of descriptors; the plain
// build's suite covers it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRELIN_E2E_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVRELIN_E2E_SANITIZED 1
#endif

TEST_P(FewDescriptors, TheTextsStayReadable)
{
#if defined(TAVRELIN_E2E_SANITIZED)
    GTEST_SKIP() << "a game under the sanitizers needs more descriptors than this";
#endif
    PtyGame::Options options = scripted("C.UTF-8");
    options.openFilesLimit = GetParam();
    PtyGame game(options);
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::startPrompt, AmbiguousWidth::narrow))) << game.screen();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(cursorQuestion));
    game.send("\x1b[1;2R");
    const std::size_t asked = game.screen().find(cursorQuestion);
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::inputIndent, AmbiguousWidth::narrow), asked)) << game.screen();
    EXPECT_NE(game.screen().find(gbkToUtf8(shown::keyHelp, AmbiguousWidth::narrow), asked), std::string::npos);
    game.send("j");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::winQuestion, AmbiguousWidth::narrow), asked));
    game.send("n\r\r");
    EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    EXPECT_EQ(game.screen().find("\uFFFD"), std::string::npos) << game.screen();
}

INSTANTIATE_TEST_SUITE_P(Limits, FewDescriptors, testing::Values(4, 5, 6, 7, 8),
                         [](const auto& info) { return "OpenFiles" + std::to_string(info.param); });

} // namespace
