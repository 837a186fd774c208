// The console on Windows: the pass and its clear, the key read from CONIN$, the redraw after a resize.
#include "console/console.h"

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "code_page.h"
#include "console/box_drawing.h"
#include "console/first_clear.h"
#include "console/key_event.h"
#include "console/screen_buffer.h"

namespace {

// ---------------------------------------------------------------------------
// The screen. To a console with code page 936, and to files and pipes, the
// GBK bytes go out as stored. To a console with any other code page they are
// converted and written as UTF-16, so that they read right whatever the code
// page; the console's own settings are never changed.
//
// A pass reaches the console in three calls: the clear, the cursor to the top
// left, and the pass's text in one write. The console lays the text out
// itself (a wide character takes two cells on Windows, one under Wine), so
// the text is written as text, never cell by cell; and no virtual-terminal
// sequence is used, for the consoles before Windows 10 that show them as
// they are.

HANDLE screenHandle = INVALID_HANDLE_VALUE;
bool screenIsConsole = false;

// What the last look at the screen found: its size and colours for the
// clear, and the window, the part of it on show, for fitting the pass. Each
// key wait looks, and so does each size event; a line read may outlast any
// change, so the look after it is due anew.
CONSOLE_SCREEN_BUFFER_INFO screenInfo{};
WindowSize shownWindow;
bool lookDue = true;

WindowSize windowOf(const CONSOLE_SCREEN_BUFFER_INFO& info)
{
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

// Looks at the screen; the window as it is now, or the last one seen when the
// console cannot say.
WindowSize lookAtScreen()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screenIsConsole && GetConsoleScreenBufferInfo(screenHandle, &info)) {
        screenInfo = info;
        shownWindow = windowOf(info);
        lookDue = false;
    }
    return shownWindow;
}

// A clear is due from clearScreen until the next text goes out, which it
// opens: the blank screen and the text that fills it come together.
bool clearDue = false;
// Whether the console takes the one-call clear: the whole screen scrolled out
// of itself, which blanks characters and colours at once. Wine's console
// wants a scroll's destination inside the screen; there the two fills do it.
bool scrollClears = true;

void clearNow()
{
    if (!clearDue)
        return;
    clearDue = false;
    if (lookDue)
        (void)lookAtScreen();
    const COORD size = screenInfo.dwSize;
    if (size.X <= 0 || size.Y <= 0)
        return;
    const COORD home{0, 0};
    const SMALL_RECT whole{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = screenInfo.wAttributes;
    // A clear that fails leaves the new text below the old: the game goes on.
    if (scrollClears)
        scrollClears = ScrollConsoleScreenBufferW(screenHandle, &whole, nullptr, COORD{0, static_cast<SHORT>(-size.Y)},
                                                  &blank) != 0;
    if (!scrollClears) {
        const DWORD cells = static_cast<DWORD>(size.X) * static_cast<DWORD>(size.Y);
        DWORD written = 0;
        (void)FillConsoleOutputCharacterW(screenHandle, L' ', cells, home, &written);
        (void)FillConsoleOutputAttribute(screenHandle, screenInfo.wAttributes, cells, home, &written);
    }
    (void)SetConsoleCursorPosition(screenHandle, home);
}

bool writeStored(const char* data, std::size_t size)
{
    clearNow();
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(screenHandle, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Converted text is UTF-8; the console takes it as UTF-16.
bool writeConverted(const char* data, std::size_t size)
{
    clearNow();
    static std::wstring utf16;
    utf16.resize(size + 1);
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), utf16.data(), static_cast<int>(utf16.size()));
    DWORD written = 0;
    return length > 0 && WriteConsoleW(screenHandle, utf16.data(), static_cast<DWORD>(length), &written, nullptr);
}

// How wide the console draws an ambiguous character: write one at the start
// of the line, read the cursor back, and blank the cell again.
AmbiguousWidth ambiguousWidth()
{
    CONSOLE_SCREEN_BUFFER_INFO before{}, after{};
    if (!GetConsoleScreenBufferInfo(screenHandle, &before))
        return AmbiguousWidth::narrow;
    const COORD lineStart{0, before.dwCursorPosition.Y};
    // Should any of these calls fail, the cursor position read back says so
    // (no move: narrow), and the blanking only tidies a line the clear blanks.
    (void)SetConsoleCursorPosition(screenHandle, lineStart);
    DWORD written = 0;
    const wchar_t stroke = static_cast<wchar_t>(boxDrawing::horizontalStroke);
    (void)WriteConsoleW(screenHandle, &stroke, 1, &written, nullptr);
    const bool measured = GetConsoleScreenBufferInfo(screenHandle, &after);
    (void)FillConsoleOutputCharacterW(screenHandle, L' ', 2, lineStart, &written);
    (void)SetConsoleCursorPosition(screenHandle, before.dwCursorPosition);
    return measured && after.dwCursorPosition.X == 2 ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
}

// ---------------------------------------------------------------------------
// The keyboard: the console's input (CONIN$, whatever standard input is),
// read as events. While the game waits for a key the input mode is
// ENABLE_WINDOW_INPUT alone: no echo, no line editing, Ctrl+C a key, and a
// resize an event; the mode found before the wait is put back after it, and
// by the control handler should the run end during it.

HANDLE keyboardHandle = INVALID_HANDLE_VALUE;

struct KeyWait {
    CRITICAL_SECTION lock;
    bool waiting = false; // the wait's mode is on the console
    bool ending = false;  // a control event ends the run: no wait sets the mode again
    DWORD ownMode = 0;    // the mode found before the wait
};

KeyWait keyWait;

void putOwnModeBack()
{
    if (keyWait.waiting)
        (void)SetConsoleMode(keyboardHandle, keyWait.ownMode); // nothing more to do if the console is gone
    keyWait.waiting = false;
}

// Every control event (Ctrl+C or Ctrl+Break outside the wait's mode, the
// window closed, a log-off or shut-down) ends the run as the system ends it:
// the console's mode back first, then the default handler.
BOOL WINAPI onControlEvent(DWORD)
{
    EnterCriticalSection(&keyWait.lock);
    putOwnModeBack();
    keyWait.ending = true;
    LeaveCriticalSection(&keyWait.lock);
    return FALSE;
}

bool beginKeyWait()
{
    EnterCriticalSection(&keyWait.lock);
    if (keyWait.ending) {
        LeaveCriticalSection(&keyWait.lock);
        // The default handler is ending the process on its own thread; this
        // one has nothing left to wait for.
        for (;;)
            Sleep(INFINITE);
    }
    DWORD mode = 0;
    const bool set = GetConsoleMode(keyboardHandle, &mode) && SetConsoleMode(keyboardHandle, ENABLE_WINDOW_INPUT);
    if (set) {
        keyWait.ownMode = mode;
        keyWait.waiting = true;
    }
    LeaveCriticalSection(&keyWait.lock);
    return set;
}

void endKeyWait()
{
    EnterCriticalSection(&keyWait.lock);
    putOwnModeBack();
    LeaveCriticalSection(&keyWait.lock);
}

// The codes of the last key press, and the event they came of.
PendingCodes pendingCodes;
KEY_EVENT_RECORD lastKeyEvent{};
char16_t heldHalf = 0;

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

// The one owner of what a run changes: standard output's buffer. The input
// mode is the console's own outside each key wait.
struct Console {
    ScreenOutput screen{std::cout, writeStored, writeConverted};
    bool keyboardPresent = false;
    bool fitsPasses = false;
    FirstClear firstClear;
};

Console& theConsole()
{
    static Console instance;
    return instance;
}

void measureWidth() { theConsole().screen.buffer().converter()->setWidth(ambiguousWidth()); }

// What was written goes on the console; a console that takes no more shows
// nothing whatever we do.
void present() { (void)theConsole().screen.buffer().present(); }

// The window changed while the game waits: the last pass again, fitted to it.
void redrawPass()
{
    ScreenBuffer& buffer = theConsole().screen.buffer();
    buffer.setWindow(lookAtScreen());
    if (!buffer.keepsAPass())
        return;
    clearDue = true;
    (void)buffer.presentPassAgain("", 0);
}

// Takes the size events queued right behind the one read: a drag of the
// window's edge sends a stream of them, and one redraw serves them all.
void takeQueuedSizeEvents()
{
    for (;;) {
        INPUT_RECORD next{};
        DWORD got = 0;
        if (!PeekConsoleInputW(keyboardHandle, &next, 1, &got) || got == 0 ||
            next.EventType != WINDOW_BUFFER_SIZE_EVENT)
            return;
        (void)ReadConsoleInputW(keyboardHandle, &next, 1, &got);
    }
}

// Waits for a key press that gives codes, and returns its first; -1 when the
// console cannot be read.
int waitForKey()
{
    if (!beginKeyWait())
        return -1;
    // A resize between two waits queued no event (the mode was not ours).
    if (theConsole().fitsPasses) {
        const WindowSize before = shownWindow;
        const WindowSize now = lookAtScreen();
        if (now.columns != before.columns || now.rows != before.rows)
            redrawPass();
    }
    int code = -1;
    for (;;) {
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(keyboardHandle, &record, 1, &got) || got != 1)
            break;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            takeQueuedSizeEvents();
            if (theConsole().fitsPasses)
                redrawPass();
            continue;
        }
        if (record.EventType != KEY_EVENT)
            continue;
        pendingCodes.take(translateKeyEvent(keyEventOf(record.Event.KeyEvent), heldHalf, encodeInConsoleCodePage));
        if (!pendingCodes.empty()) {
            lastKeyEvent = record.Event.KeyEvent;
            code = pendingCodes.next();
            break;
        }
    }
    endKeyWait();
    return code;
}

// Presses already read and not yet played when a game ends (a key held down
// with the winning one) go back to the console, ahead of what waits there, for
// the line that follows to read as typed.
void handBackHeldPresses()
{
    const unsigned presses = pendingCodes.wholePressesLeft();
    pendingCodes.clear();
    heldHalf = 0;
    if (presses == 0 || keyboardHandle == INVALID_HANDLE_VALUE)
        return;
    DWORD queued = 0;
    if (!GetNumberOfConsoleInputEvents(keyboardHandle, &queued))
        queued = 0;
    std::vector<INPUT_RECORD> records(presses + queued);
    for (unsigned i = 0; i < presses; ++i) {
        records[i].EventType = KEY_EVENT;
        records[i].Event.KeyEvent = lastKeyEvent;
        records[i].Event.KeyEvent.wRepeatCount = 1;
    }
    DWORD got = 0;
    if (queued > 0 && !ReadConsoleInputW(keyboardHandle, records.data() + presses, queued, &got))
        got = 0;
    DWORD written = 0;
    // Should the console refuse them, they are lost as a closed console loses them.
    (void)WriteConsoleInputW(keyboardHandle, records.data(), presses + got, &written);
}

} // namespace

namespace console {

void open(const SmallWindowNotice& tooSmall)
{
    Console& c = theConsole();
    InitializeCriticalSection(&keyWait.lock);
    screenHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    screenIsConsole = screenHandle != INVALID_HANDLE_VALUE && GetConsoleMode(screenHandle, &mode);
    c.screen.attach();
    if (screenIsConsole)
        c.screen.buffer().holdUntilPresent();
    keyboardHandle = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    c.keyboardPresent = keyboardHandle != INVALID_HANDLE_VALUE && GetConsoleMode(keyboardHandle, &mode);
    if (c.keyboardPresent)
        (void)SetConsoleCtrlHandler(onControlEvent, TRUE); // without it the run still ends, as it does anyway
    if (screenIsConsole && c.keyboardPresent) {
        // The picture is the game's: it fits it to the window and puts it back.
        c.screen.buffer().fitPasses(tooSmall);
        c.fitsPasses = true;
    }
    (void)lookAtScreen();
    if (screenIsConsole && GetConsoleOutputCP() != 936) {
        c.screen.buffer().convertTo(TerminalEncoding::utf8);
        c.firstClear.arm(measureWidth);
    }
}

void close() { theConsole().screen.release(); }

void startGame()
{
    Console& c = theConsole();
    pendingCodes.clear();
    heldHalf = 0;
    // The window as it is now; from here on its changes are watched.
    c.screen.buffer().forgetPass();
    c.screen.buffer().setWindow(lookAtScreen());
}

void clearScreen()
{
    Console& c = theConsole();
    std::cout.flush();
    present(); // an off-board message goes out before the clear, as written
    if (!screenIsConsole)
        return;
    clearDue = true;
    c.screen.buffer().beginPass();
    c.firstClear.afterClear();
}

void showPass(const char* question)
{
    // Should the console take no more, the game still plays on, as present() says.
    (void)theConsole().screen.buffer().presentPass(question);
}

int readKey()
{
    (void)theConsole().screen.buffer().presentPass();
    if (!theConsole().keyboardPresent)
        return -1;
    if (!pendingCodes.empty())
        return pendingCodes.next(); // the rest of a key read already: no wait
    return waitForKey();
}

void endOpenLine()
{
    if (screenIsConsole && theConsole().screen.buffer().lineOpen())
        std::cout << std::endl;
    present();
}

void prepareLineRead()
{
    present();
    handBackHeldPresses();
    lookDue = true;
}

} // namespace console
