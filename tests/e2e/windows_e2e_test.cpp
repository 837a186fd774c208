// The game on a real Windows console, driven from inside it: keys typed as console input, the screen read back.
// A Win32 program: it starts the game with a known deal (tavrelin_scripted.exe,
// beside it) in its own console, types with WriteConsoleInputW, resizes the
// console, and waits for states on the screen, each wait bounded. ./check runs
// it under Wine on a pseudo-terminal (wine_e2e_test.cpp); on Windows it runs as
// it is, from a console, best with its report sent to a file:
//   windows_e2e_tests.exe > report.txt
// With --game=PATH it plays another build (the release's) in the cases that
// need no known deal.
// Text is matched with each wide character's second cell dropped, never by
// column: Wine gives a Chinese character one cell, Windows two.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

// Generous bounds, never waited out when all is well: Wine starts a program
// slowly, more so with the other core busy.
constexpr int startMs = 60000;
constexpr int stepMs = 20000;

HANDLE keyboard = INVALID_HANDLE_VALUE;

// The buffer on show, opened afresh for each look or change: the game draws
// each screen into a buffer off show and then shows it, so a handle kept
// would soon name the buffer it draws into.
class Shown {
public:
    Shown()
        : handle_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr))
    {}
    ~Shown()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    operator HANDLE() const { return handle_; }

private:
    HANDLE handle_;
};

// The console's editing settings, which SetConsoleMode leaves as they are
// unless told otherwise, and which Windows reports beside the input mode.
constexpr DWORD editingSettings = ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS | 0x100;

// The mode the game finds at every start: a cooked one of our choosing, so
// that its return is seen.
constexpr DWORD gamesOwnMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
    ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS;

std::string utf8Of(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

DWORD inputMode()
{
    DWORD mode = 0;
    return GetConsoleMode(keyboard, &mode) ? mode : 0xFFFFFFFF;
}

std::string hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
    return text;
}

// ---------------------------------------------------------------------------
// The screen as rows of text.

struct Size {
    SHORT columns, rows;
};

CONSOLE_SCREEN_BUFFER_INFO screenInfo(HANDLE screen)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    return info;
}

CONSOLE_SCREEN_BUFFER_INFO screenInfo() { return screenInfo(Shown()); }

// The cells' text, a row each: a wide character's second cell dropped, the
// blanks at the end of a row too.
std::vector<std::wstring> textOf(const std::vector<CHAR_INFO>& cells, SHORT columns, SHORT rows)
{
    std::vector<std::wstring> text;
    for (SHORT y = 0; y < rows; ++y) {
        std::wstring row;
        bool secondCell = false;
        for (SHORT x = 0; x < columns; ++x) {
            const CHAR_INFO& cell = cells[static_cast<std::size_t>(y) * columns + x];
            // A wide character's second cell says so, or follows its first.
            if (!secondCell && !(cell.Attributes & COMMON_LVB_TRAILING_BYTE))
                row += cell.Char.UnicodeChar;
            secondCell = (cell.Attributes & COMMON_LVB_LEADING_BYTE) != 0;
        }
        row.erase(row.find_last_not_of(L' ') + 1);
        text.push_back(row);
    }
    return text;
}

// The console's own buffer, the one on show when this program started: the
// game shows it again, with its last screen, as its run ends.
HANDLE consolesOwn = INVALID_HANDLE_VALUE;

std::vector<std::wstring> screenRows(HANDLE screen)
{
    const CONSOLE_SCREEN_BUFFER_INFO info = screenInfo(screen);
    const SHORT columns = info.dwSize.X;
    const SHORT rows = std::min<SHORT>(info.dwSize.Y, 60);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    if (columns <= 0 || rows <= 0 ||
        !ReadConsoleOutputW(screen, cells.data(), COORD{columns, rows}, COORD{0, 0}, &region))
        return {};
    return textOf(cells, columns, rows);
}

std::vector<std::wstring> screenRows() { return screenRows(Shown()); }

bool shows(const std::vector<std::wstring>& rows, const std::wstring& text)
{
    return std::any_of(rows.begin(), rows.end(), [&](const std::wstring& row) { return row.find(text) != row.npos; });
}

std::string picture(const std::vector<std::wstring>& rows)
{
    std::wstring all;
    for (const std::wstring& row : rows)
        all += L"|" + row + L"\n";
    return utf8Of(all);
}

// A mark in a blank cell, which the next pass's clear takes away.
constexpr wchar_t markCharacter = L'#';

bool placeMark(COORD at)
{
    const Shown screen;
    wchar_t there = 0;
    DWORD count = 0;
    if (!ReadConsoleOutputCharacterW(screen, &there, 1, at, &count) || count != 1 || there != L' ')
        return false;
    return WriteConsoleOutputCharacterW(screen, &markCharacter, 1, at, &count) && count == 1;
}

bool markGone(COORD at)
{
    const Shown screen;
    wchar_t there = 0;
    DWORD count = 0;
    return ReadConsoleOutputCharacterW(screen, &there, 1, at, &count) && count == 1 && there != markCharacter;
}

void blankScreen()
{
    const Shown screen;
    const CONSOLE_SCREEN_BUFFER_INFO info = screenInfo(screen);
    DWORD done = 0;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(screen, info.wAttributes, cells, COORD{0, 0}, &done);
    SetConsoleCursorPosition(screen, COORD{0, 0});
}

// Resizes the console as a window's edge does it: to shrink, the window and
// then the buffer; to grow, the buffer a row taller, the window, and then the
// buffer. Either way the buffer changes last, after the window: its change is
// what the console reports, and by then the window is the new one. Each change
// goes to the buffer on show as it is made, as a window's edge does.
::testing::AssertionResult resize(Size to)
{
    const CONSOLE_SCREEN_BUFFER_INFO info = screenInfo();
    const SMALL_RECT window{0, 0, static_cast<SHORT>(to.columns - 1), static_cast<SHORT>(to.rows - 1)};
    const bool grows = to.columns > info.dwSize.X || to.rows > info.dwSize.Y;
    if (grows && !SetConsoleScreenBufferSize(Shown(), COORD{to.columns, static_cast<SHORT>(to.rows + 1)}))
        return ::testing::AssertionFailure() << "the buffer, grown, error " << GetLastError();
    if (!SetConsoleWindowInfo(Shown(), TRUE, &window))
        return ::testing::AssertionFailure() << "the window, error " << GetLastError();
    if (!SetConsoleScreenBufferSize(Shown(), COORD{to.columns, to.rows}))
        return ::testing::AssertionFailure() << "the buffer, error " << GetLastError();
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Keys, typed into the console's input as a keyboard types them.

struct Key {
    WORD virtualKey;
    wchar_t character;
    DWORD modifiers;
    WORD repeat = 1; // presses in one event, as when a key is held down
};

Key letter(wchar_t c, WORD repeat = 1) { return {static_cast<WORD>(c - L'a' + 'A'), c, 0, repeat}; }
const Key enter{VK_RETURN, L'\r', 0};
const Key up{VK_UP, 0, ENHANCED_KEY};
const Key ctrlC{'C', L'\x03', LEFT_CTRL_PRESSED};

::testing::AssertionResult type(const std::vector<Key>& keys)
{
    std::vector<INPUT_RECORD> records;
    for (const Key& key : keys) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.wRepeatCount = key.repeat;
        record.Event.KeyEvent.wVirtualKeyCode = key.virtualKey;
        record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(key.virtualKey, MAPVK_VK_TO_VSC));
        record.Event.KeyEvent.uChar.UnicodeChar = key.character;
        record.Event.KeyEvent.dwControlKeyState = key.modifiers;
        record.Event.KeyEvent.bKeyDown = TRUE;
        records.push_back(record);
        record.Event.KeyEvent.bKeyDown = FALSE;
        records.push_back(record);
    }
    DWORD written = 0;
    if (!WriteConsoleInputW(keyboard, records.data(), static_cast<DWORD>(records.size()), &written) ||
        written != records.size())
        return ::testing::AssertionFailure() << "the keys were not taken, error " << GetLastError();
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// The game, started in this console.

// The game: the build with the known deal beside this program, or another
// named by --game=PATH (the release's, say), which only the cases that need no
// known deal play.
std::wstring gamePath;
bool knownDeal = true;

std::wstring besideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + name;
}

// Starts the game with these standard handles. Wine fails a start now and then (the new process's memory
// clashes with what it has mapped first: an internal error here); the next
// start goes through.
bool startTheGame(HANDLE input, HANDLE output, HANDLE errors, DWORD flags, PROCESS_INFORMATION& started, DWORD& error)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    const std::wstring& path = gamePath;
    std::wstring commandLine = L"\"" + path + L"\"";
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                           &started))
            return true;
        error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR)
            return false;
        std::cout << "  (the game's start failed with an internal error; started again)" << std::endl;
    }
    return false;
}

HANDLE openInherited(const wchar_t* name, DWORD access, DWORD disposition = OPEN_EXISTING)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, disposition, 0, nullptr);
}

class Game {
public:
    // In this console (no new one, no new process group), standard input the
    // console's for the prompts, or at its end.
    explicit Game(bool inputAtItsEnd)
    {
        HANDLE input = inputAtItsEnd ? openInherited(L"NUL", GENERIC_READ)
                                     : openInherited(L"CONIN$", GENERIC_READ | GENERIC_WRITE);
        HANDLE output = openInherited(L"CONOUT$", GENERIC_READ | GENERIC_WRITE);
        started_ = startTheGame(input, output, output, 0, process_, error_);
        CloseHandle(input);
        CloseHandle(output);
    }

    ~Game()
    {
        if (!started_)
            return;
        if (running()) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, INFINITE);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return started_; }
    DWORD error() const { return error_; }
    bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD exitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    DWORD error_ = 0;
};

// ---------------------------------------------------------------------------
// The cases: steps, each an action and the state it leads to.

// Where the game is when a step is done.
enum class Then {
    waitsForAKey,   // the input mode exactly ENABLE_WINDOW_INPUT
    readsALine,     // the input mode the console's own, as before the game
    endsWithStatus0 // the process gone, status 0, the input mode as before
};

// A mark in a blank cell beforehand: a pass's clear takes it away; the win
// question, written under the last board, leaves it.
enum class Mark { none, takenAway, kept };

struct Step {
    const char* what;
    std::vector<Key> keys;           // typed
    Size resizeTo;                   // the console resized to (0x0: not)
    Mark mark;                       //
    std::vector<std::wstring> texts; // on the screen after it
    Then then;
    bool sameBoard = false; // the board's rows as the step before left them
};

const std::wstring board = L"step:";
const std::wstring title = L"Tavrelin";
// 开始游戏(按任意键继续)...
const std::wstring startPrompt = L"\u5F00\u59CB\u6E38\u620F(\u6309\u4EFB\u610F\u952E\u7EE7\u7EED)...";
// 按键介绍--上:i 下:k 左:j 右:l
const std::wstring keyHelp = L"\u6309\u952E\u4ECB\u7ECD--\u4E0A:i \u4E0B:k \u5DE6:j \u53F3:l";
// 您赢了,是否继续下一次游戏（Y/N）:
const std::wstring winQuestion =
    L"\u60A8\u8D62\u4E86,\u662F\u5426\u7EE7\u7EED\u4E0B\u4E00\u6B21\u6E38\u620F\uFF08Y/N\uFF09:";
// 按任意键开始下一盘...
const std::wstring nextGamePrompt = L"\u6309\u4EFB\u610F\u952E\u5F00\u59CB\u4E0B\u4E00\u76D8...";
const std::wstring tooSmall = L"\u7A97\u53E3\u592A\u5C0F"; // 窗口太小
const std::wstring needed = L"\u9700\u8981 51x12";         // 需要 51x12
const std::wstring have30x10 = L"\u73B0\u6709 30x10";      // 现有 30x10
// The win question under the solved board, and the answer after it, want more.
const std::wstring neededToWin = L"\u9700\u8981 56x14"; // 需要 56x14
const std::wstring have55x14 = L"\u73B0\u6709 55x14";   // 现有 55x14

constexpr Size normal{80, 25};
constexpr Size noResize{0, 0};

Step see(const char* what, std::vector<std::wstring> texts, Then then)
{
    return {what, {}, noResize, Mark::none, std::move(texts), then};
}
// Keys that make a pass.
Step pass(const char* what, std::vector<Key> keys, std::vector<std::wstring> texts, Then then = Then::waitsForAKey)
{
    return {what, std::move(keys), noResize, Mark::takenAway, std::move(texts), then};
}
// The winning move: its pass, the solved board, and the question under it.
Step win(const char* what, std::vector<Key> keys = {letter(L'j')}, std::wstring answerShown = L"")
{
    return {what, std::move(keys), noResize, Mark::takenAway, {board, winQuestion + answerShown}, Then::readsALine};
}
// Keys typed into a line.
Step line(const char* what, std::vector<Key> keys, std::vector<std::wstring> texts, Then then)
{
    return {what, std::move(keys), noResize, Mark::none, std::move(texts), then};
}
// A resize while the game waits for a key: the pass again, fitted.
Step redraw(const char* what, Size size, std::vector<std::wstring> texts, bool sameBoard = false)
{
    return {what, {}, size, Mark::takenAway, std::move(texts), Then::waitsForAKey, sameBoard};
}
// A resize at a line read, where the console's own mode reports none.
Step resizeAtALineRead(const char* what, Size size) { return {what, {}, size, Mark::none, {}, Then::readsALine}; }

std::vector<Step> operator+(std::vector<Step> first, const std::vector<Step>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The title, and Enter to the first board (the known deal: one "j" wins).
const std::vector<Step> toTheFirstBoard = {
    see("the title", {title, startPrompt}, Then::readsALine),
    pass("Enter", {enter}, {board + L"0", keyHelp}),
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    bool inputAtItsEnd = false;
    bool anyDeal = false; // plays any deal, not only the known one
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case cases[] = {
    {"TheTitleAndEnter", toTheFirstBoard, false, true},
    {"ASlidePerKeyAndTheCounter",
     toTheFirstBoard +
         std::vector<Step>{
             pass("k", {letter(L'k')}, {board + L"1"}),
             pass("i", {letter(L'i')}, {board + L"2"}),
             pass("l", {letter(L'l')}, {board + L"3"}),
             pass("j", {letter(L'j')}, {board + L"4"}),
         }},
    {"AnArrowMovesNothing",
     toTheFirstBoard +
         std::vector<Step>{
             pass("Up", {up}, {board + L"0"}),
             pass("k, taken after it", {letter(L'k')}, {board + L"1"}),
         }},
    {"CtrlCAtTheKeyWaitIsAKey",
     toTheFirstBoard +
         std::vector<Step>{
             pass("Ctrl+C", {ctrlC}, {board + L"0"}),
             pass("k, the game going on", {letter(L'k')}, {board + L"1"}),
         }},
    // A grow is reported twice (the buffer a row taller, then as it ends),
    // and may be redrawn twice: it comes last, where no step follows whose
    // mark the second redraw could take.
    {"AResizeRedrawsTheSameBoardByItself",
     toTheFirstBoard +
         std::vector<Step>{
             redraw("shrunk to 60x20", {60, 20}, {board + L"0"}, true),
             redraw("grown to 100x30", {100, 30}, {board + L"0"}, true),
         },
     false, true},
    {"ASmallWindowShowsTheNoticeAndMovesThereCount",
     toTheFirstBoard +
         std::vector<Step>{
             redraw("shrunk to 30x10", {30, 10}, {tooSmall, needed, have30x10}),
             pass("k", {letter(L'k')}, {tooSmall, needed, have30x10}),
             redraw("grown to 80x25", normal, {board + L"1", keyHelp}),
         }},
    // A window that holds the board but not the win question with its
    // answer under it gets the notice for the winning pass, over the question.
    {"AWindowTooSmallForTheWinQuestionShowsTheNoticeOverIt",
     toTheFirstBoard +
         std::vector<Step>{
             redraw("shrunk to 55x14", {55, 14}, {board + L"0", keyHelp}, true),
             {"j, the winning move",
              {letter(L'j')},
              noResize,
              Mark::takenAway,
              {tooSmall, neededToWin, have55x14, winQuestion},
              Then::readsALine},
             line("no and Enter", {letter(L'n'), letter(L'o'), enter}, {}, Then::endsWithStatus0),
         }},
    {"AWindowChangedAtTheTitleIsMetByTheFirstBoard",
     std::vector<Step>{
         see("the title", {title, startPrompt}, Then::readsALine),
         resizeAtALineRead("shrunk to 30x10 at the prompt", {30, 10}),
         pass("Enter", {enter}, {tooSmall, needed, have30x10}),
     },
     false, true},
    // Presses read with the winning one and not played (j held down for
    // three) go back to the console ahead of what waits there (x), for the
    // question's line: "jjx", whose j answers no and whose "jx" the run's
    // last two reads take.
    {"PressesHeldWithTheWinningOneGoToTheQuestionsLine",
     toTheFirstBoard +
         std::vector<Step>{
             win("j three times in one event, then x", {letter(L'j', 3), letter(L'x')}, L" jjx"),
             line("Enter", {enter}, {winQuestion + L" jjx"}, Then::endsWithStatus0),
         }},
    {"TheInputModeIsTheWaitsThenAsBefore",
     toTheFirstBoard +
         std::vector<Step>{
             win("j, the winning move"),
             line("no and Enter", {letter(L'n'), letter(L'o'), enter}, {winQuestion + L" no"}, Then::endsWithStatus0),
         }},
    {"TheKnownDealWonAndYPlaysAgain",
     toTheFirstBoard +
         std::vector<Step>{
             win("j, the winning move"),
             line("y and Enter", {letter(L'y'), enter}, {nextGamePrompt}, Then::readsALine),
             pass("Enter", {enter}, {board + L"0", keyHelp}),
             win("j, winning again"),
             line("n and Enter", {letter(L'n'), enter}, {}, Then::readsALine),
             line("one more Enter", {enter}, {winQuestion + L" n"}, Then::endsWithStatus0),
         }},
    {"StandardInputAtItsEndStartsWithoutEnter",
     std::vector<Step>{
         see("the first board, no Enter typed", {board + L"0", keyHelp}, Then::waitsForAKey),
         line("j, the winning move: the question answered no at once", {letter(L'j')}, {winQuestion},
              Then::endsWithStatus0),
     },
     true},
};

// Every case at the console's own code page, where the game converts its
// text and writes it as UTF-16 unless that is 936, and at 936, where it writes
// its GBK bytes as stored.
constexpr UINT ownCodePage = 0;
constexpr UINT gbkCodePage = 936;

// A game played step by step on this console, set for it first.
class ConsoleCase : public testing::Test {
protected:
    // The console at that code page, 80x25 and blank, the input mode our own.
    void prepare(UINT codePage)
    {
        ASSERT_NE(consolesOwn, INVALID_HANDLE_VALUE) << "no console to play on";
        // A game ended from outside (the case before, at its end) could not
        // give the console's own buffer back.
        ASSERT_TRUE(SetConsoleActiveScreenBuffer(consolesOwn));
        codePages_[0] = GetConsoleCP();
        codePages_[1] = GetConsoleOutputCP();
        if (codePage != ownCodePage) {
            ASSERT_TRUE(SetConsoleCP(codePage));
            ASSERT_TRUE(SetConsoleOutputCP(codePage));
        }
        ASSERT_TRUE(resize(normal));
        blankScreen();
        ASSERT_TRUE(SetConsoleMode(keyboard, gamesOwnMode));
        ownMode_ = inputMode();
        FlushConsoleInputBuffer(keyboard); // nothing left over from the case before
    }

    void TearDown() override
    {
        SetConsoleCP(codePages_[0]);
        SetConsoleOutputCP(codePages_[1]);
    }

    // Takes each step and waits for the state it leads to.
    void play(const std::vector<Step>& steps, const Game& game)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const CONSOLE_SCREEN_BUFFER_INFO info = screenInfo();
            // The window's last cell, in both sizes where the step resizes: blank
            // in every screen of the game.
            SHORT columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
            SHORT rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
            if (step.resizeTo.columns > 0) {
                columns = std::min(columns, step.resizeTo.columns);
                rows = std::min(rows, step.resizeTo.rows);
            }
            const COORD mark{static_cast<SHORT>(info.srWindow.Left + columns - 1),
                             static_cast<SHORT>(info.srWindow.Top + rows - 1)};
            // The board as the step before left it, its pass whole.
            std::vector<std::wstring> boardBefore = lastRows_;
            boardBefore.resize(std::min<std::size_t>(boardBefore.size(), 9));

            if (step.mark != Mark::none) {
                ASSERT_TRUE(placeMark(mark)) << "no blank cell for the mark\n" << picture(screenRows());
            }
            if (!step.keys.empty()) {
                if (!typedYet_)
                    FlushConsoleInputBuffer(keyboard); // nothing reaches the game before its first key but ours
                typedYet_ = true;
                ASSERT_TRUE(type(step.keys));
            }
            if (step.resizeTo.columns > 0) {
                ASSERT_TRUE(resize(step.resizeTo));
            }
            const int timeoutMs = step.keys.empty() && !typedYet_ ? startMs : stepMs;
            ASSERT_NO_FATAL_FAILURE(waitFor(step, game, mark, boardBefore, timeoutMs));
        }
    }

    // Waits for what a step leads to; on failure says what was missing.
    void waitFor(const Step& step, const Game& game, COORD mark, const std::vector<std::wstring>& boardBefore,
                 int timeoutMs)
    {
        std::string missing;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            missing.clear();
            // After the end, the texts are looked for in the console's own
            // buffer, which must be the one on show.
            const bool ended = step.then == Then::endsWithStatus0;
            const std::vector<std::wstring> rows = ended ? screenRows(consolesOwn) : screenRows();
            if (ended && rows != screenRows())
                missing += " the console's own buffer is not the one on show;";
            if (step.mark == Mark::takenAway && !markGone(mark))
                missing += " no pass (the mark is still there);";
            if (step.mark == Mark::kept && markGone(mark))
                missing += " a pass (the mark is gone);";
            for (const std::wstring& text : step.texts)
                if (!shows(rows, text))
                    missing += " no \"" + utf8Of(text) + "\";";
            if (step.sameBoard &&
                (rows.size() < boardBefore.size() || !std::equal(boardBefore.begin(), boardBefore.end(), rows.begin())))
                missing += " not the same board;";
            const DWORD mode = inputMode();
            switch (step.then) {
            case Then::waitsForAKey:
                if (!game.running())
                    missing += " the game ended;";
                else if ((mode & ~editingSettings) != ENABLE_WINDOW_INPUT)
                    missing += " the input mode is " + hex(mode) + ", not the key wait's;";
                break;
            case Then::readsALine:
                if (!game.running())
                    missing += " the game ended;";
                else if (mode != ownMode_)
                    missing += " the input mode is " + hex(mode) + ", not the console's own " + hex(ownMode_) + ";";
                break;
            case Then::endsWithStatus0:
                if (game.running())
                    missing += " the game still runs;";
                else if (game.exitCode() != 0)
                    missing += " it ended with status " + hex(game.exitCode()) + ";";
                else if (mode != ownMode_)
                    missing += " the input mode is " + hex(mode) + ", not as before, " + hex(ownMode_) + ";";
                break;
            }
            if (missing.empty()) {
                lastRows_ = rows;
                std::cout << "  " << step.what << ": " << saw(step, mode, game) << std::endl;
                return;
            }
            if (Clock::now() > deadline)
                FAIL() << "after " << step.what << ":" << missing << "\n" << picture(rows);
            Sleep(10);
        }
    }

    // What a step that went as expected saw, for the report.
    std::string saw(const Step& step, DWORD mode, const Game& game) const
    {
        std::string seen;
        if (step.mark == Mark::takenAway)
            seen += "a pass; ";
        if (step.mark == Mark::kept)
            seen += "no pass; ";
        for (const std::wstring& text : step.texts)
            seen += "\"" + utf8Of(text) + "\"; ";
        if (step.sameBoard)
            seen += "the same board; ";
        if (step.then == Then::waitsForAKey)
            seen += "waits for a key, input mode " + hex(mode);
        else if (step.then == Then::readsALine)
            seen += "reads a line, input mode " + hex(mode) + " (its own)";
        else
            seen += "ended, status " + std::to_string(game.exitCode()) + ", input mode " + hex(mode) + " (as before)";
        return seen;
    }

    UINT codePages_[2] = {}; // the console's own, input and output
    DWORD ownMode_ = 0;
    std::vector<std::wstring> lastRows_; // the screen when the last step was done
    bool typedYet_ = false;
};

class OnTheConsole : public ConsoleCase, public testing::WithParamInterface<std::tuple<Case, UINT>> {
protected:
    void SetUp() override { prepare(std::get<1>(GetParam())); }
};

TEST_P(OnTheConsole, Plays)
{
    const Case& c = std::get<0>(GetParam());
    if (!knownDeal && !c.anyDeal)
        GTEST_SKIP() << "needs the game with the known deal";
    Game game(c.inputAtItsEnd);
    ASSERT_TRUE(game.started()) << "tavrelin_scripted.exe beside this program did not start, error " << game.error();
    play(c.steps, game);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnTheConsole,
                         testing::Combine(testing::ValuesIn(cases), testing::Values(ownCodePage, gbkCodePage)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                 (std::get<1>(info.param) == ownCodePage ? "_AtItsOwnCodePage" : "_AtCodePage936");
                         });

// ---------------------------------------------------------------------------
// Every pass shown whole: a reader of the window, reading as often as it can
// while many passes go by, finds one pass or the next, never the blank between
// nor rows of two.

const std::wstring stepLabel = L"step:";
const std::wstring offBoardMessage = L"Your move is error...";

// A handle through which each call meets the buffer on show at that call,
// where the console gives one: under Wine, the standard handles it made for a
// terminal. CONOUT$ opened afresh meets the buffer on show at the opening,
// which the game may put off show, and clear, before the read that follows:
// read so, under Wine, about one read in 18,000 found a blank buffer; read
// through this one, none.
HANDLE followingHandle()
{
    const HANDLE candidate = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (candidate == INVALID_HANDLE_VALUE || !GetConsoleMode(candidate, &mode))
        return INVALID_HANDLE_VALUE;
    const HANDLE other = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    bool follows = false;
    if (SetConsoleActiveScreenBuffer(other)) {
        const wchar_t sign = L'\u2460';
        wchar_t seen = 0;
        DWORD count = 0;
        follows = WriteConsoleOutputCharacterW(other, &sign, 1, COORD{0, 0}, &count) &&
            ReadConsoleOutputCharacterW(candidate, &seen, 1, COORD{0, 0}, &count) && seen == sign;
        SetConsoleActiveScreenBuffer(consolesOwn);
    }
    CloseHandle(other);
    return follows ? candidate : INVALID_HANDLE_VALUE;
}

// Found once, before any game runs: finding it shows another buffer a moment.
HANDLE followingScreen = INVALID_HANDLE_VALUE;

// The window's text, read through the buffer on show at one call; the
// window's size as the cases set it.
bool readWindow(std::vector<std::wstring>& rows, HANDLE following = INVALID_HANDLE_VALUE)
{
    static thread_local std::vector<CHAR_INFO> cells(static_cast<std::size_t>(normal.columns) * normal.rows);
    SMALL_RECT region{0, 0, static_cast<SHORT>(normal.columns - 1), static_cast<SHORT>(normal.rows - 1)};
    bool read = false;
    if (following != INVALID_HANDLE_VALUE)
        read = ReadConsoleOutputW(following, cells.data(), COORD{normal.columns, normal.rows}, COORD{0, 0}, &region);
    else
        read = ReadConsoleOutputW(Shown(), cells.data(), COORD{normal.columns, normal.rows}, COORD{0, 0}, &region);
    if (!read)
        return false;
    rows = textOf(cells, normal.columns, normal.rows);
    return true;
}

enum class Seen { onePass, blank, torn };

// The screens of the passes while a move and the one that undoes it are
// typed in turn: one board at even counts, the other at odd, the counter as
// counted; as first seen at a count of each.
class TwoBoards {
public:
    TwoBoards(std::vector<std::wstring> even, std::vector<std::wstring> odd) : screens_{std::move(even), std::move(odd)}
    {}

    // What a read of the window saw; a whole pass's count in `count`.
    Seen seen(const std::vector<std::wstring>& rows, long& count) const
    {
        if (std::all_of(rows.begin(), rows.end(), [](const std::wstring& row) { return row.empty(); }))
            return Seen::blank;
        const auto counter = std::find_if(rows.begin(), rows.end(),
                                          [](const std::wstring& row) { return row.find(stepLabel) != row.npos; });
        if (counter == rows.end())
            return Seen::torn;
        const std::wstring digits = counter->substr(counter->find(stepLabel) + stepLabel.size());
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of(L"0123456789") != digits.npos)
            return Seen::torn;
        count = std::stol(digits);
        return isPass(rows, count) ? Seen::onePass : Seen::torn;
    }

private:
    bool isPass(const std::vector<std::wstring>& rows, long count) const
    {
        const std::vector<std::wstring>& screen = screens_[count % 2];
        if (rows.size() != screen.size())
            return false;
        bool messageSeen = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::wstring expected = screen[i];
            const std::size_t label = expected.find(stepLabel);
            if (label != expected.npos)
                expected = expected.substr(0, label + stepLabel.size()) + std::to_wstring(count);
            if (rows[i] == expected)
                continue;
            // A move off the board says so after the pass, before the next clears it.
            if (!messageSeen && rows[i] == expected + offBoardMessage) {
                messageSeen = true;
                continue;
            }
            return false;
        }
        return true;
    }

    std::vector<std::wstring> screens_[2];
};

struct ReadCounts {
    long reads = 0;
    long blank = 0;
    long torn = 0;
    long changes = 0;    // reads that found another pass than the read before
    long unreadable = 0; // reads the console refused
    std::vector<std::wstring> firstAmiss;
};

// Reads the window as often as it can, on a thread of its own, each read
// meeting the buffer on show (see followingHandle), from its start to stop().
class WindowReader {
public:
    WindowReader(const TwoBoards& boards, long count) : boards_(boards), lastCount_(count)
    {
        thread_ = CreateThread(nullptr, 0, &WindowReader::run, this, 0, nullptr);
    }
    ~WindowReader() { (void)stop(); }
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;

    bool started() const { return thread_ != nullptr; }

    ReadCounts stop()
    {
        if (thread_ != nullptr) {
            stopping_ = true;
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        return counts_;
    }

private:
    static DWORD WINAPI run(void* reader)
    {
        static_cast<WindowReader*>(reader)->readUntilStopped();
        return 0;
    }

    void readUntilStopped()
    {
        std::vector<std::wstring> rows;
        while (!stopping_) {
            if (!readWindow(rows, followingScreen)) {
                ++counts_.unreadable;
                continue;
            }
            ++counts_.reads;
            long count = -1;
            const Seen seen = boards_.seen(rows, count);
            if (seen != Seen::onePass && counts_.firstAmiss.empty())
                counts_.firstAmiss = rows;
            if (seen == Seen::blank)
                ++counts_.blank;
            if (seen == Seen::torn)
                ++counts_.torn;
            if (seen == Seen::onePass && count != lastCount_) {
                ++counts_.changes;
                lastCount_ = count;
            }
        }
    }

    const TwoBoards& boards_;
    long lastCount_;
    std::atomic<bool> stopping_{false};
    ReadCounts counts_;
    HANDLE thread_ = nullptr;
};

class WhilePassesGoBy : public ConsoleCase, public testing::WithParamInterface<UINT> {
protected:
    void SetUp() override { prepare(GetParam()); }
};

// On the known deal, i and k undo each other: typed in turn, 200 presses
// queued at once, every pass differs from the one before.
TEST_P(WhilePassesGoBy, EveryReadOfTheWindowFindsOnePassWhole)
{
    if (!knownDeal)
        GTEST_SKIP() << "needs the game with the known deal";
    Game game(false);
    ASSERT_TRUE(game.started()) << "tavrelin_scripted.exe beside this program did not start, error " << game.error();
    std::vector<std::wstring> even, odd;
    ASSERT_NO_FATAL_FAILURE(play(toTheFirstBoard, game));
    ASSERT_TRUE(readWindow(even));
    ASSERT_NO_FATAL_FAILURE(play({pass("k", {letter(L'k')}, {board + L"1", keyHelp})}, game));
    ASSERT_TRUE(readWindow(odd));
    const TwoBoards boards(even, odd);
    // The two boards differ in a row of their own, so that rows of two passes tell.
    std::vector<std::wstring> rowsOfTwo = odd;
    const auto differing =
        std::mismatch(even.begin(), even.begin() + 9, odd.begin(), [](const auto& one, const auto& other) {
            return one == other || one.find(stepLabel) != one.npos;
        });
    ASSERT_NE(differing.first, even.begin() + 9) << picture(even) << picture(odd);
    rowsOfTwo[static_cast<std::size_t>(differing.first - even.begin())] = *differing.first;
    long count = -1;
    ASSERT_EQ(boards.seen(rowsOfTwo, count), Seen::torn) << picture(rowsOfTwo);

    constexpr int presses = 200;
    std::vector<Key> keys;
    for (int i = 0; i < presses; ++i)
        keys.push_back(letter(i % 2 == 0 ? L'i' : L'k'));
    const std::wstring lastCount = board + std::to_wstring(1 + presses);
    WindowReader reader(boards, 1);
    ASSERT_TRUE(reader.started());
    // No mark: the reader would find it.
    ASSERT_NO_FATAL_FAILURE(play({{"i and k in turn, 200 presses at once",
                                   keys,
                                   noResize,
                                   Mark::none,
                                   {lastCount, keyHelp},
                                   Then::waitsForAKey}},
                                 game));
    const ReadCounts counts = reader.stop();
    std::cout << "  the window read " << counts.reads << " times: " << counts.blank << " blank, " << counts.torn
              << " torn, " << counts.changes << " saw the pass change" << std::endl;
    EXPECT_EQ(counts.unreadable, 0);
    EXPECT_EQ(counts.blank, 0) << "the first read amiss:\n" << picture(counts.firstAmiss);
    EXPECT_EQ(counts.torn, 0) << "the first read amiss:\n" << picture(counts.firstAmiss);
    EXPECT_GE(counts.changes, 50) << "too few reads while the passes went by to tell";
}

INSTANTIATE_TEST_SUITE_P(Cases, WhilePassesGoBy, testing::Values(ownCodePage, gbkCodePage), [](const auto& info) {
    return info.param == ownCodePage ? "AtItsOwnCodePage" : "AtCodePage936";
});

std::string contentsOf(const std::wstring& file)
{
    std::string text;
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char chunk[4096];
    DWORD got = 0;
    while (handle != INVALID_HANDLE_VALUE && ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    CloseHandle(handle);
    return text;
}

// Started with no console at all, the game says why it cannot play and ends
// with status 1; what it wrote is the GBK bytes as stored.
TEST(WithoutAConsole, TheGameEndsWithStatusOneAndWritesGbkAsStored)
{
    wchar_t folder[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring outPath = std::wstring(folder) + L"tavrelin-e2e-out.txt";
    const std::wstring errPath = std::wstring(folder) + L"tavrelin-e2e-err.txt";
    HANDLE input = openInherited(L"NUL", GENERIC_READ);
    HANDLE output = openInherited(outPath.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE errors = openInherited(errPath.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    DWORD error = 0;
    const bool started = input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE &&
        errors != INVALID_HANDLE_VALUE && startTheGame(input, output, errors, DETACHED_PROCESS, process, error);
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(errors);
    ASSERT_TRUE(started) << "error " << error;
    const DWORD waited = WaitForSingleObject(process.hProcess, startMs);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string written = contentsOf(outPath);
    const std::string said = contentsOf(errPath);
    DeleteFileW(outPath.c_str());
    DeleteFileW(errPath.c_str());
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "it did not end";
    EXPECT_EQ(status, 1u);
    EXPECT_NE(said.find("terminal keyboard"), std::string::npos) << said;
    EXPECT_NE(written.find("\xA9\xB0\xA9\xA4\xA9\xD0"), std::string::npos) << "the frame's GBK bytes";
}

// Ctrl+C typed while the game's mode makes it a key is no signal; should a
// case go wrong and it be one, it ends the game, not this program.
BOOL WINAPI carryOn(DWORD) { return TRUE; }

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    gamePath = besideThisProgram(L"tavrelin_scripted.exe");
    const std::string gameOption = "--game=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.compare(0, gameOption.size(), gameOption) != 0)
            continue;
        const std::string path = argument.substr(gameOption.size());
        gamePath.assign(path.begin(), path.end()); // a path of ASCII characters
        knownDeal = false;
    }
    keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    consolesOwn = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    SetConsoleCtrlHandler(carryOn, TRUE);
    followingScreen = followingHandle();
    // The console as it was, given back at the end.
    DWORD mode = 0;
    const bool hadMode = GetConsoleMode(keyboard, &mode);
    CONSOLE_SCREEN_BUFFER_INFO before{};
    const bool hadScreen = GetConsoleScreenBufferInfo(Shown(), &before);
    const int result = RUN_ALL_TESTS();
    SetConsoleActiveScreenBuffer(consolesOwn);
    if (hadScreen) {
        (void)resize({static_cast<SHORT>(before.srWindow.Right - before.srWindow.Left + 1),
                      static_cast<SHORT>(before.srWindow.Bottom - before.srWindow.Top + 1)});
        SetConsoleScreenBufferSize(Shown(), before.dwSize);
    }
    if (hadMode)
        SetConsoleMode(keyboard, mode);
    return result;
}
