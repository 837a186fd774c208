// The console core's order of calls, over a fake backend: what is presented when, the fitting, the key codes.
#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/core.h"
#include "fake_backend.h"

namespace {

using backend::KeyRead;
using fakeBackend::calls;
using fakeBackend::writes;

// Each test drives a ConsoleCore through std::cout, std::cin and its own calls, while a scripted
// backend logs what reaches the platform. A test first sets what the platform finds and how it
// answers, then opens the core, draws, and compares either the log, for order, or the writes
// alone, for bytes. The script and the log are globals, so the Core fixture resets them before
// each test. Text sent to std::cout shows up in the log only once the core lets it out, which is
// what most expectations turn on.
const SmallWindowNotice notice{"small", "need ", "have "};
constexpr char clearBytes[] = "<C>";

// A screen cleared by bytes. Picture, encoding and askable width keep their defaults, so a test
// that depends on one sets it itself.
backend::Found terminal()
{
    backend::Found found;
    found.screen = true;
    found.clearBytes = clearBytes;
    // The array counts its closing null, which must not be written: 4 bytes less 1 leaves the 3 of
    // <C>.
    found.clearSize = sizeof clearBytes - 1;
    return found;
}

// Codes are appended without a bounds check, so the list must fit the codes array; the tests here
// pass one or two.
KeyRead press(std::initializer_list<unsigned char> codes, unsigned presses = 1)
{
    KeyRead read;
    read.kind = KeyRead::press;
    for (unsigned char code : codes)
        read.codes.codes[read.codes.count++] = code;
    read.codes.presses = presses;
    return read;
}

// The window travels beside the read because the fake takes it over only when this read is
// answered, not when it is queued.
fakeBackend::Read windowBecomes(WindowSize window) { return {{KeyRead::windowChanged, {}}, window}; }

// The clear and the small-window notice, as a pass too big for the window shows.
std::string noticeOf(WindowSize needed, WindowSize have)
{
    // The string starts as large as the notice may get and is then cut at the end pointer the
    // writer returns.
    std::string out(smallWindowNoticeRoom(notice), '\0');
    out.resize(static_cast<std::size_t>(writeSmallWindowNotice(notice, needed, have, out.data()) - out.data()));
    return clearBytes + out;
}

class Core : public testing::Test {
protected:
    void SetUp() override { fakeBackend::reset(); }
    // Runs even where a failed ASSERT ended the test early, so the next test never meets an open
    // core.
    void TearDown() override
    {
        core.close();
        // std::cin is shared by the whole process: an end of input set in one test would otherwise
        // still stand in the next.
        std::cin.clear();
    }

    // The script must be in place first, because the core asks the backend what it found while
    // opening. Clearing the log afterwards lets expectations leave out the calls of the opening.
    void open(const backend::Found& found)
    {
        fakeBackend::found = found;
        core.open(notice);
        calls.clear();
    }

    ConsoleCore core;
};

// How the flow puts a pass on the screen after writing it.
enum class Presenter { keyRead, showPass, lineRead, endOpenLine };

struct PassCase {
    const char* name;
    Presenter presenter;
    const char* expected; // the one write
};

class EachPass : public Core, public testing::WithParamInterface<PassCase> {};

// Two std::endl and a std::flush come between the clear and the presenter, and none of them may
// let bytes out, or a half-drawn pass would be seen.
TEST_P(EachPass, GoesOutInOneWriteAndNothingBeforeItIsPresented)
{
    open(terminal());
    core.clearScreen();
    std::cout << "line 1" << std::endl << "line 2" << std::endl << "indent" << std::flush;
    EXPECT_TRUE(writes().empty()) << "nothing between the clear and its present";
    switch (GetParam().presenter) {
    // The press is queued before the read; with an empty script readKey would report a lost
    // keyboard instead.
    case Presenter::keyRead: fakeBackend::reads.push_back({press({'k'}), {}}), (void)core.readKey(); break;
    case Presenter::showPass: core.showPass("question"); break;
    case Presenter::lineRead: core.prepareLineRead(); break;
    case Presenter::endOpenLine: core.endOpenLine(); break;
    }
    // Comparing the whole list checks the bytes and that they went out in a single write.
    EXPECT_EQ(writes(), std::vector<std::string>{GetParam().expected});
}

// Three presenters give the same bytes. EndOpenLine adds a line end, since the pass stops in the
// middle of its third line.
INSTANTIATE_TEST_SUITE_P(Presenters, EachPass,
                         testing::Values(PassCase{"KeyRead", Presenter::keyRead, "<C>line 1\nline 2\nindent"},
                                         PassCase{"ShowPass", Presenter::showPass, "<C>line 1\nline 2\nindent"},
                                         PassCase{"LineRead", Presenter::lineRead, "<C>line 1\nline 2\nindent"},
                                         PassCase{"EndOpenLine", Presenter::endOpenLine,
                                                  "<C>line 1\nline 2\nindent\n"}),
                         [](const testing::TestParamInfo<PassCase>& info) { return info.param.name; });

// With no clear bytes to put in front of the pass, the clear is a backend call of its own. Text
// written earlier has to go out before it, or it would land on the cleared screen.
TEST_F(Core, AClearThePlatformMakesComesAfterWhatWasWrittenBeforeIt)
{
    backend::Found found = terminal();
    found.clearBytes = "";
    found.clearSize = 0;
    open(found);
    std::cout << "off the board";
    core.clearScreen();
    std::cout << "pass";
    EXPECT_EQ(calls, (std::vector<std::string>{"write:off the board", "clear"}));
    (void)core.readKey();
    // The held pass goes out before the wait for a key begins, so the player sees what the key is
    // for.
    EXPECT_EQ(calls, (std::vector<std::string>{"write:off the board", "clear", "write:pass", "key read"}));
}

TEST_F(Core, OffAScreenEachFlushGoesOutAndNoClearIsWritten)
{
    open({});
    core.clearScreen();
    std::cout << "line" << std::endl << "indent";
    // std::endl sends its line at once; "indent" had no flush and waits for prepareLineRead.
    EXPECT_EQ(writes(), std::vector<std::string>{"line\n"});
    core.prepareLineRead();
    EXPECT_EQ(writes(), (std::vector<std::string>{"line\n", "indent"}));
}

struct OpenLineCase {
    const char* name;
    bool screen;
    const char* written;
    std::vector<std::string> expected;
};

class EndOfAnOpenLine : public Core, public testing::WithParamInterface<OpenLineCase> {};

TEST_P(EndOfAnOpenLine, IsWrittenOnlyOnAScreenWhereTheLineIsOpen)
{
    open(GetParam().screen ? terminal() : backend::Found{});
    std::cout << GetParam().written;
    // One call both sends what is held and closes the line: "prompt" leaves as "prompt\n" in one
    // write, while "line\n" gets no second line end. Off a screen the text still goes out, but
    // with nothing added.
    core.endOpenLine();
    EXPECT_EQ(writes(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, EndOfAnOpenLine,
                         testing::Values(OpenLineCase{"Prompt", true, "prompt", {"prompt\n"}},
                                         OpenLineCase{"LineEnded", true, "line\n", {"line\n"}},
                                         OpenLineCase{"NothingWritten", true, "", {}},
                                         OpenLineCase{"NotAScreen", false, "prompt", {"prompt"}}),
                         [](const testing::TestParamInfo<OpenLineCase>& info) { return info.param.name; });

class PassUnderAQuestion : public Core {
protected:
    // A pass of 10 columns and 3 rows in a window just that big.
    void writePassIntoItsWindow()
    {
        backend::Found found = terminal();
        // Tests of the fitting set picture and start a game before the clear; EachPass does
        // neither and expects its pass unfitted.
        found.picture = true;
        open(found);
        fakeBackend::window = {10, 3};
        core.startGame();
        core.clearScreen();
        std::cout << pass;
    }

    // Two line ends make three rows, the last left open, and the longest row has 10 columns.
    const std::string pass = "0123456789\n0123456789\nindent";
};

// The pass alone fits exactly, so only the rows still to come under it make it too big. The
// fitting has to count them before they are written.
TEST_F(PassUnderAQuestion, IsFittedWithTheQuestionAndItsAnswer)
{
    writePassIntoItsWindow();
    core.showPass("question?");
    const WindowSize needed = sizeWithQuestionUnder({10, 3}, "question?");
    // Guards the premise: if the question fitted too, the pass would be shown and the comparison
    // below would fail for another reason.
    ASSERT_FALSE(fitsIn(needed, {10, 3}));
    EXPECT_EQ(writes(), std::vector<std::string>{noticeOf(needed, {10, 3})});
}

// A size equal to the window's counts as fitting: 10 by 3 in 10 by 3.
TEST_F(PassUnderAQuestion, ShowsAsItIsWhereNoQuestionFollows)
{
    writePassIntoItsWindow();
    fakeBackend::reads.push_back({press({'k'}), {}});
    (void)core.readKey();
    EXPECT_EQ(writes(), std::vector<std::string>{clearBytes + pass});
}

// What a redraw puts back: the pass, the notice in its place, or nothing.
enum class Redrawn { pass, notice, nothing };

struct RedrawCase {
    const char* name;
    bool allowed; // the run is in the foreground
    WindowSize window;
    Redrawn redrawn;
};

class WindowChangeAtAKeyRead : public Core, public testing::WithParamInterface<RedrawCase> {};

// One readKey call covers it all: it presents the pass, meets the window change, redraws if
// allowed, reads again and returns k. The change itself is never returned as a key.
TEST_P(WindowChangeAtAKeyRead, PutsThePassBackFittedThenReadsOn)
{
    backend::Found found = terminal();
    found.picture = true;
    open(found);
    core.startGame();
    core.clearScreen();
    const std::string pass = "0123456789\nindent"; // 10 columns, 2 rows
    std::cout << pass;
    fakeBackend::redrawAllowed = GetParam().allowed;
    fakeBackend::reads.push_back(windowBecomes(GetParam().window));
    fakeBackend::reads.push_back({press({'k'}), {}});
    EXPECT_EQ(core.readKey(), 'k');
    // The first showing comes before the change, while the window still has its default size, and
    // is the pass itself in every case.
    std::vector<std::string> expected{clearBytes + pass};
    if (GetParam().redrawn == Redrawn::pass)
        expected.push_back(clearBytes + pass);
    if (GetParam().redrawn == Redrawn::notice)
        expected.push_back(noticeOf({10, 2}, GetParam().window));
    EXPECT_EQ(writes(), expected);
}

// TooSmall fails on width alone: 10 columns against 5, with 2 rows against 2. InTheBackground has
// the same window as Larger, so only the refused redraw makes the difference.
INSTANTIATE_TEST_SUITE_P(Windows, WindowChangeAtAKeyRead,
                         testing::Values(RedrawCase{"Larger", true, {80, 24}, Redrawn::pass},
                                         RedrawCase{"TooSmall", true, {5, 2}, Redrawn::notice},
                                         RedrawCase{"InTheBackground", false, {80, 24}, Redrawn::nothing}),
                         [](const testing::TestParamInfo<RedrawCase>& info) { return info.param.name; });

// Two scripted presses yield four codes: 224 and 72 from the first, x twice from the second. The
// backend is asked twice, as the second code and the repeat come from what the core kept.
TEST_F(Core, APressGivesItsCodesOneAReadAndOnlyTheFirstWaits)
{
    open(terminal());
    fakeBackend::reads = {{press({224, 72}), {}}, {press({'x'}, 2), {}}};
    std::vector<int> codes;
    for (int i = 0; i < 4; ++i)
        codes.push_back(core.readKey());
    EXPECT_EQ(codes, (std::vector<int>{224, 72, 'x', 'x'}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "key read"), 2);
    // The fifth call has to ask again and finds the script empty.
    EXPECT_EQ(core.readKey(), -1) << "the keyboard is gone";
}

TEST_F(Core, PressesReadAndNotPlayedGoToTheLineAndAreNotKeysAfterIt)
{
    open(terminal());
    fakeBackend::reads = {{press({'y'}, 3), {}}};
    EXPECT_EQ(core.readKey(), 'y');
    core.prepareLineRead();
    // Three presses less the one played leave two for the line.
    EXPECT_EQ(calls.back(), "line read:2");
    EXPECT_EQ(core.readKey(), -1) << "read from the backend again";
}

// After 224 the core still holds 72. The start of a game drops it, so the next read asks the empty
// script and gives -1 rather than half a key.
TEST_F(Core, AGameStartForgetsTheCodesOfAPressBegun)
{
    open(terminal());
    fakeBackend::reads = {{press({224, 72}), {}}};
    EXPECT_EQ(core.readKey(), 224);
    core.startGame();
    EXPECT_EQ(core.readKey(), -1);
}

struct EndCase {
    const char* name;
    bool forgotten;
    bool goodAfter;
};

class EndOfInputAtThePrompt : public Core, public testing::WithParamInterface<EndCase> {};

TEST_P(EndOfInputAtThePrompt, IsForgottenWhenAGameStartsWhereThePlatformForgetsIt)
{
    open(terminal());
    fakeBackend::endForgotten = GetParam().forgotten;
    // The state a read at the end of input leaves behind, set here without touching the real
    // input.
    std::cin.setstate(std::ios::eofbit | std::ios::failbit);
    core.startGame();
    // The core clears std::cin only when the backend's startGame answers true; otherwise the end
    // of input stands.
    EXPECT_EQ(std::cin.good(), GetParam().goodAfter);
}

INSTANTIATE_TEST_SUITE_P(Ends, EndOfInputAtThePrompt,
                         testing::Values(EndCase{"TypedAtATerminal", true, true}, EndCase{"Final", false, false}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

struct WidthCase {
    const char* name;
    TextEncoding text;
    bool screen;
    bool askable;
    bool asked;
};

class WidthQuestion : public Core, public testing::WithParamInterface<WidthCase> {};

TEST_P(WidthQuestion, IsAskedOnceAfterTheFirstClearHasGoneOut)
{
    backend::Found found = GetParam().screen ? terminal() : backend::Found{};
    found.text = GetParam().text;
    found.widthAskable = GetParam().askable;
    open(found);
    core.clearScreen();
    core.clearScreen();
    // Here the first clear goes out alone, ahead of the question, instead of waiting for its pass.
    // The second clear is held and asks nothing, so the log ends at the question.
    const std::vector<std::string> asked{"write:<C>", "ask width"};
    if (GetParam().asked)
        EXPECT_EQ(calls, asked);
    else
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ask width"), 0);
}

// Each case not asked changes one condition of the Utf8 case: the encoding, the screen, or whether
// anyone can answer.
INSTANTIATE_TEST_SUITE_P(Screens, WidthQuestion,
                         testing::Values(WidthCase{"Utf8", TextEncoding::utf8, true, true, true},
                                         WidthCase{"Gbk", TextEncoding::gbk, true, true, true},
                                         WidthCase{"AsStored", TextEncoding::other, true, true, false},
                                         WidthCase{"NotAScreen", TextEncoding::utf8, false, true, false},
                                         WidthCase{"NoOneToAnswer", TextEncoding::utf8, true, false, false}),
                         [](const testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

} // namespace
