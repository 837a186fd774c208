// The real game on a pseudo-terminal: the prompts' lines, read, edited and echoed by the game itself.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "pty/pty_game.h"
#include "support/gbk_text.h"

namespace {

// A locale the game is played in, and its texts as the terminal gets them.
struct Locale {
    const char* name;
    const char* locale;
    bool utf8;
    std::string text(const char* gbk) const { return utf8 ? gbkToUtf8(gbk) : std::string(gbk); }
};

const Locale cLocale{"C", "C", false};
const Locale utf8Locale{"Utf8", "C.UTF-8", true};

// From the launch to the first key wait, the width question answered "wide"
// where the locale asks it.
void startIn(PtyGame& game, const Locale& locale)
{
    ASSERT_TRUE(game.waitFor("..."));
    game.send("\r");
    if (locale.utf8) {
        ASSERT_TRUE(game.waitFor(cursorQuestion));
        game.send("\x1b[1;3R");
    }
    ASSERT_TRUE(game.waitFor(locale.text(shown::inputIndent)));
    ASSERT_TRUE(waitUntilWaitingForAKey(game));
}

// How the keys after the winning key reach the game.
enum class When { inTheWinningKeysWrite, whileTheWinningPassIsWritten, justAfterTheQuestion, amidTheLine, aStream };

struct RaceCase {
    const char* name;
    When when;
    Locale locale;
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.name; }

// The keys typed after the winning key: blanks first, so that the answer is
// the first that is not blank, then every letter once, in an order no sort
// would give, so that a key shown twice or out of turn shows.
const std::string typedKeys = "  yqwertuiopasdfghjklzxcvbnm";

class KeysAroundTheWin : public Game, public testing::WithParamInterface<RaceCase> {};

TEST_P(KeysAroundTheWin, AreEachShownOnceInOrderAndAnswer)
{
    const RaceCase& c = GetParam();
    PtyGame game(scripted(c.locale.locale));
    ASSERT_NO_FATAL_FAILURE(startIn(game, c.locale));
    const std::size_t mark = game.size();
    switch (c.when) {
    case When::inTheWinningKeysWrite: game.send("j" + typedKeys); break;
    case When::whileTheWinningPassIsWritten: {
        const int terminal = game.openTerminalSide();
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(::tcflow(terminal, TCOOFF), 0); // the game's output waits until TCOON
        game.send("j");
        ASSERT_TRUE(waitUntilWritingInTheGamesMode(game)) << "the winning pass on its way, the key read over";
        game.send(typedKeys);
        ASSERT_EQ(::tcflow(terminal, TCOON), 0);
        ::close(terminal);
        break;
    }
    case When::justAfterTheQuestion:
        game.send("j");
        ASSERT_TRUE(game.waitFor(c.locale.text(shown::winQuestion), mark));
        game.send(typedKeys);
        break;
    case When::amidTheLine:
        game.send("j");
        ASSERT_TRUE(game.waitFor(c.locale.text(shown::winQuestion), mark));
        ASSERT_TRUE(waitUntilReadingALine(game));
        game.send(typedKeys.substr(0, 10));
        ASSERT_TRUE(game.waitFor(c.locale.text(shown::winQuestion) + typedKeys.substr(0, 10), mark));
        game.send(typedKeys.substr(10));
        break;
    case When::aStream:
        game.send("j");
        for (char key : typedKeys) {
            ::usleep(100); // a key held down, or a paste, as a terminal sends it
            game.send(std::string(1, key));
        }
        break;
    }
    const std::string question = c.locale.text(shown::winQuestion);
    ASSERT_TRUE(game.waitFor(question + typedKeys, mark)) << testing::PrintToString(game.screen().substr(mark));
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the line waits for its Enter";
    game.send("\r");
    const std::string prompt = clearScreen + c.locale.text(shown::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(prompt, mark)) << "y answered";
    const std::size_t asked = game.screen().find(question, mark);
    EXPECT_EQ(game.screen().substr(asked, game.screen().find(prompt, asked) + prompt.size() - asked),
              question + typedKeys + "\n" + prompt)
        << "every key shown once, in order, then the line end";
}

INSTANTIATE_TEST_SUITE_P(
    Races, KeysAroundTheWin,
    testing::Values(RaceCase{"InTheWinningKeysWrite", When::inTheWinningKeysWrite, cLocale},
                    RaceCase{"WhileTheWinningPassIsWritten", When::whileTheWinningPassIsWritten, cLocale},
                    RaceCase{"JustAfterTheQuestion", When::justAfterTheQuestion, cLocale},
                    RaceCase{"AmidTheLine", When::amidTheLine, cLocale}, RaceCase{"AStream", When::aStream, cLocale},
                    RaceCase{"InTheWinningKeysWriteUtf8", When::inTheWinningKeysWrite, utf8Locale},
                    RaceCase{"WhileTheWinningPassIsWrittenUtf8", When::whileTheWinningPassIsWritten, utf8Locale},
                    RaceCase{"JustAfterTheQuestionUtf8", When::justAfterTheQuestion, utf8Locale},
                    RaceCase{"AmidTheLineUtf8", When::amidTheLine, utf8Locale},
                    RaceCase{"AStreamUtf8", When::aStream, utf8Locale}),
    [](const auto& info) { return std::string(info.param.name); });

// One key held down at the question: a stream of the same byte, then Enter.
TEST_F(Game, AKeyHeldDownAtTheQuestionIsOneLine)
{
    PtyGame game(scripted());
    ASSERT_NO_FATAL_FAILURE(startIn(game, cLocale));
    game.send("jy");
    for (int i = 0; i < 40; ++i) {
        ::usleep(100);
        game.send("e");
    }
    const std::string line = "y" + std::string(40, 'e');
    ASSERT_TRUE(game.waitFor(std::string(shown::winQuestion) + line));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("\r");
    // "y" plays again; the next-game prompt's two reads take two of the e's.
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt));
    EXPECT_EQ(countOf(game.screen(), line), 1);
}

// The line is edited as the terminal's own mode edits it, and shown so.
struct EditCase {
    const char* name;
    Locale locale;
    std::string typed;
    std::string shown; // after the question, up to the line's end
    bool yes;          // whether the line's first non-blank byte is y
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditingTheAnswer : public Game, public testing::WithParamInterface<EditCase> {};

TEST_P(EditingTheAnswer, ShowsAndAnswersAsTheTerminalWould)
{
    const EditCase& c = GetParam();
    PtyGame game(scripted(c.locale.locale));
    ASSERT_NO_FATAL_FAILURE(startIn(game, c.locale));
    game.send("j");
    const std::string question = c.locale.text(shown::winQuestion);
    ASSERT_TRUE(game.waitFor(question));
    ASSERT_TRUE(waitUntilReadingALine(game));
    const std::size_t asked = game.screen().find(question);
    game.send(c.typed);
    ASSERT_TRUE(game.waitFor(question + c.shown + "\n", asked)) << testing::PrintToString(game.screen().substr(asked));
    if (c.yes) {
        EXPECT_TRUE(game.waitFor(clearScreen + c.locale.text(shown::nextGamePrompt), asked));
    } else {
        ASSERT_TRUE(waitUntilReadingALine(game)) << "no: the end of the run waits for one more Enter";
        game.send("\r");
        EXPECT_TRUE(exitedWith(game.waitExit(), 0));
    }
}

const std::string rub = "\b \b";

INSTANTIATE_TEST_SUITE_P(Lines, EditingTheAnswer,
                         testing::Values(EditCase{"EraseAByte", cLocale, "n\x7fy\r", "n" + rub + "y", true},
                                         EditCase{"KillTheLine", cLocale, "no\x15y\r", "no" + rub + rub + "y", true},
                                         EditCase{"EraseAWord", cLocale, "y no\x17\r", "y no" + rub + rub, true},
                                         EditCase{"LiteralNext", cLocale, "\x16\x01\r", "^\b^A", false},
                                         EditCase{"AnArrowIsLeftOut", cLocale, "\x1b[Dn\r", "n", false},
                                         EditCase{"EraseAChineseCharacterWhole", utf8Locale, "\xe5\x90\xa6\x7fy\r",
                                                  "\xe5\x90\xa6" + rub + rub + "y", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C at the question shows as the terminal shows it and ends the run by
// the signal, the terminal as the game found it.
TEST_F(Game, CtrlCAtTheQuestionShowsAndEndsTheRun)
{
    PtyGame game(scripted());
    winAndWaitForTheAnswer(game);
    game.send("y\x03");
    EXPECT_TRUE(killedBy(game.waitExit(), SIGINT));
    EXPECT_TRUE(game.waitFor(std::string(shown::winQuestion) + "y^C"));
    const termios after = game.terminalMode();
    EXPECT_EQ(after.c_lflag, game.ownMode().c_lflag);
    EXPECT_EQ(after.c_iflag, game.ownMode().c_iflag);
}

// Ctrl+C typed during the game, among the keys typed with the winning key,
// acts as if typed at the line.
TEST_F(Game, CtrlCTypedAheadActsAtTheLine)
{
    PtyGame game(scripted());
    startIn(game, cLocale);
    game.send("jy\x03");
    EXPECT_TRUE(killedBy(game.waitExit(), SIGINT));
    EXPECT_TRUE(game.waitFor(std::string(shown::winQuestion) + "y^C"));
}

// Enter and keys in one write at the title: the Enter starts the game, the
// keys after it are moves, and never shown.
TEST_F(Game, KeysInTheTitlesEnterWriteAreMovesNeverShown)
{
    PtyGame game(scripted());
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("\rkiki");
    ASSERT_TRUE(game.waitFor("step:4\n"));
    const std::size_t sentinel = sendSentinel(game);
    ASSERT_NE(sentinel, std::string::npos);
    EXPECT_EQ(countOf(game.screen().substr(0, sentinel), shown::inputIndent), 5) << "the first pass and one a key";
    EXPECT_EQ(game.screen().find("ki"), std::string::npos) << "typed keys were shown";
    EXPECT_EQ(game.screen().find(shown::title + "\n" + clearScreen), 0u) << "the Enter shown, then the first clear";
}

// Keys typed before the game held the terminal were shown by the terminal
// itself: the line takes them without showing them again.
TEST_F(Game, KeysTheTerminalShowedBeforeTheStartAreNotShownAgain)
{
    PtyGame::Options options = scripted();
    options.arguments = {"-c", "kill -STOP $$; exec \"$0\"", options.binary};
    options.binary = "/bin/sh";
    PtyGame game(options);
    ASSERT_TRUE(waitForProcessState(game.pid(), 'T')) << "stopped before the game starts";
    game.send("yy");
    ASSERT_TRUE(game.waitFor("yy")) << "the terminal's own echo";
    ::kill(game.pid(), SIGCONT);
    ASSERT_TRUE(game.waitFor(shown::startPrompt));
    ASSERT_TRUE(waitUntilReadingALine(game));
    game.send("\r");
    // The line is "yy": its first byte starts the game, its second answers.
    ASSERT_TRUE(game.waitFor(shown::inputIndent));
    game.send("j");
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt)) << "the second y answered the question";
    EXPECT_EQ(countOf(game.screen(), "yy"), 1) << "shown once, by the terminal";
    EXPECT_EQ(game.screen().find(std::string(shown::winQuestion) + "y"), std::string::npos)
        << "the buffered answer is not shown at the question";
}

// A width answer that comes while the question's line is read is the answer:
// never shown, and the next game is drawn for it.
TEST_F(Game, ALateWidthAnswerAtTheQuestionIsTakenNotShown)
{
    PtyGame game(scripted("C.UTF-8"));
    ASSERT_TRUE(game.waitFor("..."));
    game.send("\r");
    ASSERT_TRUE(game.waitFor(cursorQuestion));
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::inputIndent), game.screen().find(cursorQuestion)))
        << "the first board waits no longer";
    game.send("j");
    const std::string question = gbkToUtf8(shown::winQuestion);
    ASSERT_TRUE(game.waitFor(question));
    ASSERT_TRUE(waitUntilReadingALine(game));
    const std::size_t asked = game.screen().find(question);
    game.send("y\x1b[1;3R\r");
    const std::string prompt = gbkToUtf8(shown::nextGamePrompt);
    ASSERT_TRUE(game.waitFor(prompt, asked));
    EXPECT_EQ(game.screen().substr(asked), question + "y\n" + clearScreen + prompt) << "nothing of the answer shown";
    const std::size_t mark = game.size();
    game.send("\r");
    ASSERT_TRUE(game.waitFor(gbkToUtf8(shown::inputIndent), mark));
    EXPECT_NE(game.screen().find("⒖", mark), std::string::npos) << "the next board is drawn wide";
}

// A signal key drops the line typed before it, never what is typed after it.
// (The game is alone in its session here, so the stop is discarded, as for
// any orphaned process group, and the read goes on.)
TEST_F(Game, KeysTypedAfterASignalKeyAreKept)
{
    PtyGame game(scripted());
    winAndWaitForTheAnswer(game);
    const std::size_t question = game.screen().find(shown::winQuestion);
    game.send("no\x1ayes\r");
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt, question)) << "the yes after the stop answered";
    EXPECT_EQ(game.screen().substr(question, length(shown::winQuestion) + 8),
              std::string(shown::winQuestion) + "no^Zyes\n");
}

// Stopped by a signal it cannot catch (SIGSTOP) and continued, the game finds
// the mode a shell left on the terminal, and takes its own back at the line.
TEST_F(Game, ContinuedAfterSigstopAtALineTheModeIsTakenBack)
{
    PtyGame game(scripted());
    winAndWaitForTheAnswer(game);
    ::kill(game.pid(), SIGSTOP);
    ASSERT_TRUE(waitForProcessState(game.pid(), 'T'));
    const int terminal = game.openTerminalSide();
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &game.ownMode()), 0); // as a shell puts its own on
    ::close(terminal);
    ::kill(game.pid(), SIGCONT);
    ASSERT_TRUE(waitUntilReadingALine(game)) << "the line reads' mode back";
    const std::size_t mark = game.size();
    game.send("y\r");
    ASSERT_TRUE(game.waitFor(clearScreen + shown::nextGamePrompt, mark));
    EXPECT_EQ(game.screen().substr(mark, 2), "y\n") << "shown once";
}

} // namespace
