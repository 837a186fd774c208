// The console's backend on Windows: each screen drawn off show, then shown; the key read from CONIN$; the window
// watched.
#include "console/backend.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "code_page.h"
#include "console/input/key_event.h"
#include "console/output/box_drawing.h"
#include "console/output/width_answer.h"

namespace {

// ---------------------------------------------------------------------------
// The screen. To a console with code page 936, and to files and pipes, the
// GBK bytes go out as stored. To a console with any other code page they are
// converted and written as UTF-16, so that they read right whatever the code
// page; the console's own settings are never changed.
//
// A console paints what its buffer holds at any moment, so a clear and the
// text after it, written to the buffer on show, would show the blank between.
// Each screen that begins with a clear (a pass, a redraw, the next-game
// prompt) is drawn into a second buffer instead, shaped as the one on show,
// and that one is then shown in one call: the window holds the screen before
// or the screen after, whole. The two buffers take turns, the console's own
// (the one shown when the run began) and one the game makes; text that
// follows a screen (the win question, a line read's echo) goes to the buffer
// on show. The run ends with the console's own on show, the last screen
// copied into it. The text is written as text, so that the console lays it
// out itself (a wide character takes two cells on Windows, one under Wine),
// never cell by cell; and no virtual-terminal sequence is used, for the
// consoles before Windows 10 that show them as they are.
//
// The keyboard: the console's input (CONIN$, whatever standard input is),
// read as events. While the game waits for a key the input mode is
// ENABLE_WINDOW_INPUT alone: no echo, no line editing, Ctrl+C a key, and a
// resize an event; the mode found before the wait is put back after it, and
// by the control handler should the run end during it.

// The screen buffers, under their lock: the main thread draws, the control
// handler gives the console's own back.
struct Screens {
    CRITICAL_SECTION lock;               // held while a screen is drawn, and while the console's own is given back
    HANDLE own = INVALID_HANDLE_VALUE;   // the console's, on show when the run began and when it ends
    HANDLE spare = INVALID_HANDLE_VALUE; // the game's, or none where the console would not make one
    HANDLE shown = INVALID_HANDLE_VALUE; // the one on show
    bool ending = false;                 // the run ends: what is on show stays
    // Whether the console takes the one-call clear: the whole buffer scrolled
    // out of itself, which blanks characters and colours at once. Wine's
    // console wants a scroll's destination inside the buffer; there the two
    // fills do it.
    bool scrollClears = true;
};

// The key wait's mode, under its lock: the main thread sets it, the control
// handler puts the console's own back.
struct KeyWait {
    CRITICAL_SECTION lock;
    HANDLE keyboard = INVALID_HANDLE_VALUE; // CONIN$, opened once
    bool waiting = false;                   // the wait's mode is on the console
    bool ending = false;                    // a control event ends the run: no wait sets the mode again
    DWORD ownMode = 0;                      // the mode found before the wait
};

// Everything the run holds on Windows. A plain static, with nothing to
// destroy: the control handler, on a thread of its own, reaches its screens
// and its key wait, each under its lock, from open to the end of the
// process, after the program's static objects are gone too. The rest is the
// main thread's alone.
struct WindowsConsole {
    Screens screens;
    KeyWait keyWait;
    HANDLE output = INVALID_HANDLE_VALUE; // standard output, for files and pipes
    bool screenIsConsole = false;
    bool keyboardPresent = false;
    bool watchesWindow = false;     // the picture is the game's: a change of the window ends a key read
    ScreenBuffer* screen = nullptr; // standard output's, handed over by open
    // What the last look at the screen found: the window, the part of the
    // buffer on show, for fitting the pass, and the buffer's size, whose
    // change rewraps the lines on Windows. A key wait looks before each read
    // of an event.
    WindowSize shownWindow;
    COORD shownSize{};
    // A clear is due from clear() until the next text goes out, which it
    // opens: the blank screen and the text that fills it come together.
    bool clearDue = false;
    // A key read ended for a change of the window: the next one goes on
    // with the wait's mode, reading the next event before looking again.
    bool waitGoesOn = false;
    // The last key press's event, and the first half of a character beyond
    // UTF-16's first plane, waiting for its second.
    KEY_EVENT_RECORD lastKeyEvent{};
    char16_t heldHalf = 0;
};
static_assert(std::is_trivially_destructible_v<WindowsConsole>, "the control handler reaches it to the end");

WindowsConsole windowsConsole;

class ScreenLock {
public:
    ScreenLock() { EnterCriticalSection(&windowsConsole.screens.lock); }
    ~ScreenLock() { LeaveCriticalSection(&windowsConsole.screens.lock); }
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;
};

HANDLE shownBuffer()
{
    ScreenLock lock;
    return windowsConsole.screens.shown;
}

WindowSize windowOf(const CONSOLE_SCREEN_BUFFER_INFO& info)
{
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

// Looks at the screen; whether it changed since the last look. The window
// stays the last one seen when the console cannot say.
bool lookAtScreen()
{
    WindowsConsole& c = windowsConsole;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!c.screenIsConsole || !GetConsoleScreenBufferInfo(shownBuffer(), &info))
        return false;
    const WindowSize window = windowOf(info);
    const bool changed = window.columns != c.shownWindow.columns || window.rows != c.shownWindow.rows ||
        info.dwSize.X != c.shownSize.X || info.dwSize.Y != c.shownSize.Y;
    c.shownWindow = window;
    c.shownSize = info.dwSize;
    return changed;
}

// Under the screens' lock.
void clearBuffer(HANDLE buffer, const CONSOLE_SCREEN_BUFFER_INFO& info)
{
    Screens& screens = windowsConsole.screens;
    const COORD size = info.dwSize;
    if (size.X <= 0 || size.Y <= 0)
        return;
    const COORD home{0, 0};
    const SMALL_RECT whole{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = info.wAttributes;
    // A clear that fails leaves the new text over the old: the game goes on.
    if (screens.scrollClears)
        screens.scrollClears =
            ScrollConsoleScreenBufferW(buffer, &whole, nullptr, COORD{0, static_cast<SHORT>(-size.Y)}, &blank) != 0;
    if (!screens.scrollClears) {
        const DWORD cells = static_cast<DWORD>(size.X) * static_cast<DWORD>(size.Y);
        DWORD written = 0;
        (void)FillConsoleOutputCharacterW(buffer, L' ', cells, home, &written);
        (void)FillConsoleOutputAttribute(buffer, info.wAttributes, cells, home, &written);
    }
    (void)SetConsoleCursorPosition(buffer, home);
}

bool sameShape(const CONSOLE_SCREEN_BUFFER_INFO& one, const CONSOLE_SCREEN_BUFFER_INFO& other)
{
    return one.dwSize.X == other.dwSize.X && one.dwSize.Y == other.dwSize.Y &&
        std::memcmp(&one.srWindow, &other.srWindow, sizeof one.srWindow) == 0;
}
// Gives `buffer` the shape of the one on show, as `shown` describes it: its
// size, its window, its colours and its cursor, so that showing it changes
// nothing but the text. Sizes are changed only where they differ: Wine
// reports a change of a buffer's size as a resize, even off show.
void shapeLike(HANDLE buffer, const CONSOLE_SCREEN_BUFFER_INFO& shown, const CONSOLE_CURSOR_INFO* cursor)
{
    CONSOLE_SCREEN_BUFFER_INFO now{};
    if (!GetConsoleScreenBufferInfo(buffer, &now))
        return;
    const WindowSize window = windowOf(shown);
    const WindowSize nowWindow = windowOf(now);
    if (now.dwSize.X != shown.dwSize.X || now.dwSize.Y != shown.dwSize.Y) {
        // The window has to fit in the buffer at every step: first one that fits both sizes.
        const SMALL_RECT fitsBoth{0, 0, static_cast<SHORT>(std::min(window.columns, nowWindow.columns) - 1),
                                  static_cast<SHORT>(std::min(window.rows, nowWindow.rows) - 1)};
        (void)SetConsoleWindowInfo(buffer, TRUE, &fitsBoth);
        (void)SetConsoleScreenBufferSize(buffer, shown.dwSize);
    }
    if (std::memcmp(&now.srWindow, &shown.srWindow, sizeof shown.srWindow) != 0)
        (void)SetConsoleWindowInfo(buffer, TRUE, &shown.srWindow);
    if (now.wAttributes != shown.wAttributes)
        (void)SetConsoleTextAttribute(buffer, shown.wAttributes);
    if (cursor != nullptr)
        (void)SetConsoleCursorInfo(buffer, cursor);
}

// Writes text to the screen: after a clear into the buffer off show, cleared
// and shaped as the one on show, which is then shown; else to the one on
// show. `write` writes it to the buffer it is given.
template <typename Write>
bool toTheScreen(Write write)
{
    WindowsConsole& c = windowsConsole;
    Screens& screens = c.screens;
    ScreenLock lock;
    if (screens.ending)
        return true; // the run ends as the console shows it now
    if (!c.clearDue)
        return write(screens.shown);
    c.clearDue = false;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screens.shown, &info))
        return write(screens.shown);
    const HANDLE offShow = screens.shown == screens.own ? screens.spare : screens.own;
    if (offShow != INVALID_HANDLE_VALUE) {
        CONSOLE_CURSOR_INFO cursor{};
        const bool cursorKnown = GetConsoleCursorInfo(screens.shown, &cursor);
        shapeLike(offShow, info, cursorKnown ? &cursor : nullptr);
        clearBuffer(offShow, info);
        if (write(offShow) && SetConsoleActiveScreenBuffer(offShow)) {
            const HANDLE previous = screens.shown;
            screens.shown = offShow;
            // A resize while the screen was drawn went to the buffer now off
            // show: carried over to the one shown, whose change the key wait sees.
            CONSOLE_SCREEN_BUFFER_INFO then{};
            if (GetConsoleScreenBufferInfo(previous, &then) && !sameShape(then, info))
                shapeLike(offShow, then, nullptr);
            return true;
        }
        // A console that cannot show the other buffer gets each screen in place.
        if (screens.shown == screens.own) {
            (void)CloseHandle(screens.spare);
            screens.spare = INVALID_HANDLE_VALUE;
        }
    }
    clearBuffer(screens.shown, info);
    return write(screens.shown);
}

bool writeBytes(HANDLE to, const char* data, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(to, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The run ends: the console's own buffer on show again, holding the screen
// last shown, its cursor where it was. Under the lock, and from here on no
// screen is drawn.
void giveBackOwnScreen()
{
    Screens& screens = windowsConsole.screens;
    ScreenLock lock;
    screens.ending = true;
    if (screens.shown == screens.own || screens.own == INVALID_HANDLE_VALUE)
        return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleScreenBufferInfo(screens.shown, &info)) {
        const bool cursorKnown = GetConsoleCursorInfo(screens.shown, &cursor);
        shapeLike(screens.own, info, cursorKnown ? &cursor : nullptr);
        clearBuffer(screens.own, info);
        // Every row up to the cursor's and the window's last, a few at a time;
        // below them the clear left nothing. A console's calls take at most
        // 64 KB of cells: 4,096 cells of 4 bytes, 16 KB, stay well within it.
        constexpr int cellsAtATime = 4096;
        const SHORT lastRow = std::max(info.dwCursorPosition.Y, info.srWindow.Bottom);
        const SHORT columns = info.dwSize.X;
        const SHORT rowsAtATime = static_cast<SHORT>(std::max(1, cellsAtATime / std::max<int>(columns, 1)));
        std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rowsAtATime));
        for (SHORT top = 0; top <= lastRow && columns > 0; top = static_cast<SHORT>(top + rowsAtATime)) {
            const SHORT rows = static_cast<SHORT>(std::min<int>(rowsAtATime, lastRow - top + 1));
            SMALL_RECT region{0, top, static_cast<SHORT>(columns - 1), static_cast<SHORT>(top + rows - 1)};
            if (!ReadConsoleOutputW(screens.shown, cells.data(), COORD{columns, rows}, COORD{0, 0}, &region))
                break;
            (void)WriteConsoleOutputW(screens.own, cells.data(), COORD{columns, rows}, COORD{0, 0}, &region);
        }
        (void)SetConsoleCursorPosition(screens.own, info.dwCursorPosition);
        (void)SetConsoleWindowInfo(screens.own, TRUE, &info.srWindow);
    }
    // Nothing more to do should the console refuse: it shows what it shows.
    if (SetConsoleActiveScreenBuffer(screens.own))
        screens.shown = screens.own;
}

// How wide the console draws an ambiguous character: write one at the start
// of the line, read the cursor back, and blank the cell again.
AmbiguousWidth ambiguousWidth()
{
    ScreenLock lock;
    const HANDLE shown = windowsConsole.screens.shown;
    CONSOLE_SCREEN_BUFFER_INFO before{}, after{};
    if (!GetConsoleScreenBufferInfo(shown, &before))
        return AmbiguousWidth::narrow;
    const COORD lineStart{0, before.dwCursorPosition.Y};
    // Should any of these calls fail, the cursor position read back says so
    // (no move: narrow), and the blanking only tidies a line the clear blanks.
    (void)SetConsoleCursorPosition(shown, lineStart);
    DWORD written = 0;
    const wchar_t stroke = static_cast<wchar_t>(boxDrawing::horizontalStroke);
    (void)WriteConsoleW(shown, &stroke, 1, &written, nullptr);
    const bool measured = GetConsoleScreenBufferInfo(shown, &after);
    (void)FillConsoleOutputCharacterW(shown, L' ', 2, lineStart, &written);
    (void)SetConsoleCursorPosition(shown, before.dwCursorPosition);
    return measured ? frameWidth(after.dwCursorPosition.X - lineStart.X) : AmbiguousWidth::narrow;
}

// Under the key wait's lock.
void putOwnModeBack()
{
    KeyWait& keyWait = windowsConsole.keyWait;
    if (keyWait.waiting)
        (void)SetConsoleMode(keyWait.keyboard, keyWait.ownMode); // nothing more to do if the console is gone
    keyWait.waiting = false;
}

// Every control event (Ctrl+C or Ctrl+Break outside the wait's mode, the
// window closed, a log-off or shut-down) ends the run as the system ends it:
// the console's mode and its own buffer back first, then the default handler.
// It runs on a thread of its own: each under its lock, so that a pass being
// drawn is shown whole first.
BOOL WINAPI onControlEvent(DWORD)
{
    KeyWait& keyWait = windowsConsole.keyWait;
    EnterCriticalSection(&keyWait.lock);
    putOwnModeBack();
    keyWait.ending = true;
    LeaveCriticalSection(&keyWait.lock);
    giveBackOwnScreen();
    return FALSE;
}

bool beginKeyWait()
{
    KeyWait& keyWait = windowsConsole.keyWait;
    EnterCriticalSection(&keyWait.lock);
    if (keyWait.ending) {
        LeaveCriticalSection(&keyWait.lock);
        // The default handler is ending the process on its own thread; this
        // one has nothing left to wait for.
        for (;;)
            Sleep(INFINITE);
    }
    DWORD mode = 0;
    const bool set = GetConsoleMode(keyWait.keyboard, &mode) && SetConsoleMode(keyWait.keyboard, ENABLE_WINDOW_INPUT);
    if (set) {
        keyWait.ownMode = mode;
        keyWait.waiting = true;
    }
    LeaveCriticalSection(&keyWait.lock);
    return set;
}

void endKeyWait()
{
    KeyWait& keyWait = windowsConsole.keyWait;
    EnterCriticalSection(&keyWait.lock);
    putOwnModeBack();
    LeaveCriticalSection(&keyWait.lock);
}

KeyEvent keyEventOf(const KEY_EVENT_RECORD& record)
{
    KeyEvent event;
    event.pressed = record.bKeyDown != 0;
    event.repeat = record.wRepeatCount;
    event.virtualKey = record.wVirtualKeyCode;
    event.character = static_cast<char16_t>(record.uChar.UnicodeChar);
    event.modifiers = record.dwControlKeyState;
    return event;
}

// Takes the size events queued right behind the one read: a drag of the
// window's edge sends a stream of them, and one redraw serves them all.
void takeQueuedSizeEvents()
{
    const HANDLE keyboard = windowsConsole.keyWait.keyboard;
    for (;;) {
        INPUT_RECORD next{};
        DWORD got = 0;
        if (!PeekConsoleInputW(keyboard, &next, 1, &got) || got == 0 || next.EventType != WINDOW_BUFFER_SIZE_EVENT)
            return;
        (void)ReadConsoleInputW(keyboard, &next, 1, &got);
    }
}

} // namespace

namespace backend {

Found open(ScreenBuffer& screen)
{
    WindowsConsole& c = windowsConsole;
    Screens& screens = c.screens;
    c.screen = &screen;
    InitializeCriticalSection(&c.keyWait.lock);
    InitializeCriticalSection(&screens.lock);
    c.output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    c.screenIsConsole = c.output != INVALID_HANDLE_VALUE && GetConsoleMode(c.output, &mode);
    if (c.screenIsConsole) {
        // The buffer on show now, by a handle of its own: standard output's
        // follows the buffer on show under Wine. Then the one to take turns with.
        screens.own = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (screens.own == INVALID_HANDLE_VALUE)
            screens.own = c.output;
        else
            screens.spare = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
        // A buffer's output mode (processed output, wrapping at the line's
        // end) is its own: the second one lays text out as the console's does.
        DWORD outputMode = 0;
        if (screens.spare != INVALID_HANDLE_VALUE && GetConsoleMode(screens.own, &outputMode))
            (void)SetConsoleMode(screens.spare, outputMode);
        screens.shown = screens.own;
    }
    c.keyWait.keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    c.keyboardPresent = c.keyWait.keyboard != INVALID_HANDLE_VALUE && GetConsoleMode(c.keyWait.keyboard, &mode);
    if (c.keyboardPresent)
        (void)SetConsoleCtrlHandler(onControlEvent, TRUE); // without it the run still ends, as it does anyway
    c.watchesWindow = c.screenIsConsole && c.keyboardPresent;
    (void)lookAtScreen();
    Found found;
    found.screen = c.screenIsConsole;
    found.picture = c.watchesWindow;
    // A console of GBK's code page takes the GBK bytes as stored and draws the
    // frame two columns wide, as the game's text expects; any other takes
    // the text converted, and is asked how wide it draws the frame.
    found.text = c.screenIsConsole && GetConsoleOutputCP() != gbkCodePage ? TextEncoding::utf8 : TextEncoding::other;
    found.widthAskable = true; // the console says where its own cursor is
    return found;
}

void close()
{
    WindowsConsole& c = windowsConsole;
    if (!c.screenIsConsole)
        return;
    giveBackOwnScreen();
    ScreenLock lock;
    if (c.screens.spare != INVALID_HANDLE_VALUE && c.screens.shown != c.screens.spare) {
        (void)CloseHandle(c.screens.spare);
        c.screens.spare = INVALID_HANDLE_VALUE;
    }
}

bool writeStored(const char* data, std::size_t size)
{
    WindowsConsole& c = windowsConsole;
    if (!c.screenIsConsole)
        return writeBytes(c.output, data, size);
    return toTheScreen([&](HANDLE to) { return writeBytes(to, data, size); });
}

// Converted text is UTF-8; the console takes it as UTF-16.
bool writeConverted(const char* data, std::size_t size)
{
    // The converted text as the console takes it: the main thread's alone,
    // apart from the state the control handler reaches.
    static std::wstring utf16;
    utf16.resize(size + 1);
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), utf16.data(), static_cast<int>(utf16.size()));
    if (length <= 0)
        return false;
    return toTheScreen([&](HANDLE to) {
        DWORD written = 0;
        return WriteConsoleW(to, utf16.data(), static_cast<DWORD>(length), &written, nullptr) != 0;
    });
}

void clear() { windowsConsole.clearDue = true; }

void askWidth() { takeWidthAnswer(*windowsConsole.screen, TextEncoding::utf8, ambiguousWidth()); }

WindowSize windowSize() { return windowsConsole.shownWindow; }

bool mayRedraw() { return true; }

// Waits for a key press that gives codes; gone when the console cannot be
// read. The wait's mode stays on across a change of the window, which the
// core draws before it reads on.
KeyRead readKey()
{
    WindowsConsole& c = windowsConsole;
    if (!c.keyboardPresent)
        return {};
    if (!c.waitGoesOn && !beginKeyWait())
        return {};
    for (;;) {
        // Before each read the screen is looked at, and a change redraws: a
        // resize between two waits queued no event (the mode was not ours),
        // Windows may drop the size events queued when a buffer is shown, and
        // a change of a buffer off show reports one under Wine. Right after
        // a redraw the next event is read first.
        const bool look = !c.waitGoesOn;
        c.waitGoesOn = false;
        if (look && c.watchesWindow && lookAtScreen()) {
            c.waitGoesOn = true;
            return {KeyRead::windowChanged, {}};
        }
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(c.keyWait.keyboard, &record, 1, &got) || got != 1)
            break;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            takeQueuedSizeEvents();
            continue;
        }
        if (record.EventType != KEY_EVENT)
            continue;
        const KeyPress press =
            translateKeyEvent(keyEventOf(record.Event.KeyEvent), c.heldHalf, encodeInConsoleCodePage);
        if (press.count > 0 && press.presses > 0) {
            c.lastKeyEvent = record.Event.KeyEvent;
            endKeyWait();
            return {KeyRead::press, press};
        }
    }
    endKeyWait();
    return {};
}

bool startGame()
{
    windowsConsole.heldHalf = 0;
    (void)lookAtScreen(); // the window as it is now; from here on its changes are watched
    return false;         // the console's keyboard has no end of input to forget
}

// Presses already read and not yet played when a game ends (a key held down
// with the winning one) go back to the console, ahead of what waits there, for
// the line that follows to read as typed.
void prepareLineRead(unsigned pressesAhead)
{
    WindowsConsole& c = windowsConsole;
    const HANDLE keyboard = c.keyWait.keyboard;
    c.heldHalf = 0;
    if (pressesAhead == 0 || keyboard == INVALID_HANDLE_VALUE)
        return;
    DWORD queued = 0;
    if (!GetNumberOfConsoleInputEvents(keyboard, &queued))
        queued = 0;
    std::vector<INPUT_RECORD> records(pressesAhead + queued);
    for (unsigned i = 0; i < pressesAhead; ++i) {
        records[i].EventType = KEY_EVENT;
        records[i].Event.KeyEvent = c.lastKeyEvent;
        records[i].Event.KeyEvent.wRepeatCount = 1;
    }
    DWORD got = 0;
    if (queued > 0 && !ReadConsoleInputW(keyboard, records.data() + pressesAhead, queued, &got))
        got = 0;
    DWORD written = 0;
    // Should the console refuse them, they are lost as a closed console loses them.
    (void)WriteConsoleInputW(keyboard, records.data(), pressesAhead + got, &written);
}

} // namespace backend
