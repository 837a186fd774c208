// The console on Windows: the console API for the screen, _getch for keys.
#include "console/console.h"

#include <windows.h>

#include <conio.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "console/box_drawing.h"
#include "console/first_clear.h"
#include "console/screen_buffer.h"

namespace {

// ---------------------------------------------------------------------------
// Standard output. To a console with code page 936, and to files and pipes,
// the GBK bytes go out as stored. To a console with any other code page they
// are converted and written as UTF-16, so that they read right whatever the
// code page; the console's own settings are never changed.

HANDLE screenHandle = INVALID_HANDLE_VALUE;
bool screenIsConsole = false;

bool writeStored(const char* data, std::size_t size)
{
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
    static std::wstring utf16;
    utf16.resize(size + 1);
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), utf16.data(), static_cast<int>(utf16.size()));
    DWORD written = 0;
    return length > 0 && WriteConsoleW(screenHandle, utf16.data(), static_cast<DWORD>(length), &written, nullptr);
}

// The one owner of what a run changes: standard output's buffer. Keys are
// read with _getch, which sets the console's input mode for its own wait and
// puts it back itself, so there is no mode of ours to restore.
struct Console {
    ScreenOutput screen{writeStored, writeConverted};
    bool keyboardPresent = false;
    FirstClear firstClear;
};

Console& theConsole()
{
    static Console instance;
    return instance;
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
    // (no move: narrow), and the blanking only tidies a line the board covers.
    (void)SetConsoleCursorPosition(screenHandle, lineStart);
    DWORD written = 0;
    const wchar_t stroke = static_cast<wchar_t>(boxDrawing::horizontalStroke);
    (void)WriteConsoleW(screenHandle, &stroke, 1, &written, nullptr);
    const bool measured = GetConsoleScreenBufferInfo(screenHandle, &after);
    (void)FillConsoleOutputCharacterW(screenHandle, L' ', 2, lineStart, &written);
    (void)SetConsoleCursorPosition(screenHandle, before.dwCursorPosition);
    return measured && after.dwCursorPosition.X == 2 ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
}

void measureWidth() { theConsole().screen.buffer().converter()->setWidth(ambiguousWidth()); }

bool consoleKeyboardPresent()
{
    HANDLE keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (keyboard == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    const bool present = GetConsoleMode(keyboard, &mode) != 0;
    CloseHandle(keyboard);
    return present;
}

// What was written goes on the console; a console that takes no more shows
// nothing whatever we do.
void present() { (void)theConsole().screen.buffer().present(); }

} // namespace

namespace console {

void open(const SmallWindowNotice&)
{
    Console& c = theConsole();
    screenHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    screenIsConsole = screenHandle != INVALID_HANDLE_VALUE && GetConsoleMode(screenHandle, &mode);
    c.screen.attach();
    if (screenIsConsole)
        c.screen.buffer().holdUntilPresent();
    c.keyboardPresent = consoleKeyboardPresent();
    if (screenIsConsole && GetConsoleOutputCP() != 936) {
        c.screen.buffer().convertTo(TerminalEncoding::utf8);
        c.firstClear.arm(measureWidth);
    }
}

void close() { theConsole().screen.release(); }

void clearScreen()
{
    Console& c = theConsole();
    std::cout.flush();
    present(); // an off-board message goes out before the clear, as written
    if (!screenIsConsole)
        return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screenHandle, &info))
        return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD written = 0;
    // A clear that fails leaves the new text below the old: the game goes on.
    (void)FillConsoleOutputCharacterW(screenHandle, L' ', cells, home, &written);
    (void)FillConsoleOutputAttribute(screenHandle, info.wAttributes, cells, home, &written);
    (void)SetConsoleCursorPosition(screenHandle, home);
    c.firstClear.afterClear();
}

// _getch keeps keys typed ahead for later reads and sets the console's
// input mode only for its own wait, so a game needs nothing of its own.
void startGame() {}

void showPass() { present(); }

int readKey()
{
    showPass();
    if (!theConsole().keyboardPresent)
        return -1;
    const int code = _getch();
    if (code == EOF || code == 0xFFFF)
        return -1;
    return code;
}

void endOpenLine()
{
    if (screenIsConsole && theConsole().screen.buffer().lineOpen())
        std::cout << std::endl;
    present();
}

void prepareLineRead() { present(); }

} // namespace console
