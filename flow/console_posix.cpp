// The console on POSIX terminals: output buffer, keyboard on /dev/tty, terminal modes, signals.
#include "console.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "cursor_report.h"
#include "gbk_to_utf8.h"
#include "key_decoder.h"
#include "screen_buffer.h"

namespace {

// ---------------------------------------------------------------------------
// Standard output goes through the screen buffer, flushed at every end of
// line and before every clear, key read and line read; here it is written.

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeToScreen(const char* data, std::size_t size) { return writeAll(STDOUT_FILENO, data, size); }

// The locale's codeset, as the C library reads LC_ALL, LC_CTYPE and LANG.
bool localeIsUtf8()
{
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr)
        utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

// ---------------------------------------------------------------------------
// Terminal modes. The terminal is in one of three modes: its own (as found),
// waiting for a key (no echo, no line editing, no signal keys), or between
// two key reads (the same, but Ctrl+C ends the run again). Keys typed while a
// pass draws are thus neither echoed onto the board nor edited, and wait in
// the terminal for the next read. Modes change with TCSANOW, which keeps
// keys typed ahead. The signal handlers below read this state, so it lives
// in plain statics.

enum Mode : int { ownMode = 0, keyWaitMode = 1, betweenKeysMode = 2 };

int keyboardFd = -1;
termios modes[3];
volatile std::sig_atomic_t currentMode = ownMode;

// One system call per switch. glibc's tcsetattr reads the mode back before and
// after setting it (three calls); on Linux the modes were read with TCGETS in
// the kernel's own layout, so they go back with one TCSETS. Both are safe in a
// signal handler.
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || \
                           defined(__riscv))
#define TAVRELIN_KERNEL_TERMIOS 1 // the C library's termios begins with the kernel's own layout
#endif

void applyMode(int mode)
{
#if defined(TAVRELIN_KERNEL_TERMIOS)
    ::ioctl(keyboardFd, TCSETS, &modes[mode]);
#else
    ::tcsetattr(keyboardFd, TCSANOW, &modes[mode]);
#endif
}

bool readOwnMode()
{
#if defined(TAVRELIN_KERNEL_TERMIOS)
    std::memset(&modes[ownMode], 0, sizeof modes[ownMode]);
    return ::ioctl(keyboardFd, TCGETS, &modes[ownMode]) == 0;
#else
    return ::tcgetattr(keyboardFd, &modes[ownMode]) == 0;
#endif
}

void setMode(Mode mode)
{
    if (keyboardFd < 0 || currentMode == mode)
        return;
    currentMode = mode;
    applyMode(mode);
}

// Kills that end the run: the terminal's own mode first, then the signal's
// default effect.
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void restoreThenDie(int signal)
{
    if (keyboardFd >= 0 && currentMode != ownMode)
        applyMode(ownMode);
    std::signal(signal, SIG_DFL);
    ::raise(signal); // delivered once this handler returns
}

void suspend(int)
{
    const int savedErrno = errno;
    const Mode mode = static_cast<Mode>(currentMode);
    if (keyboardFd >= 0 && mode != ownMode)
        applyMode(ownMode);

    // Stop for real, with the default action; execution resumes here on SIGCONT.
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);

    struct sigaction again {};
    again.sa_handler = suspend;
    again.sa_flags = SA_RESTART;
    sigemptyset(&again.sa_mask);
    ::sigaction(SIGTSTP, &again, nullptr);
    if (keyboardFd >= 0 && mode != ownMode)
        applyMode(mode);
    errno = savedErrno;
}

void installSignalHandlers()
{
    struct sigaction ending {};
    ending.sa_handler = restoreThenDie;
    sigemptyset(&ending.sa_mask);
    for (int signal : endingSignals) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        // A kill the shell told us to ignore (nohup, a background job) stays ignored.
        if (previous.sa_handler == SIG_IGN && signal != SIGPIPE)
            continue;
        ::sigaction(signal, &ending, nullptr);
    }
    struct sigaction stop {};
    stop.sa_handler = suspend;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
}

void openKeyboard()
{
    keyboardFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keyboardFd < 0)
        return;
    if (!readOwnMode()) {
        ::close(keyboardFd);
        keyboardFd = -1;
        return;
    }
    termios keyWait = modes[ownMode];
    keyWait.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    keyWait.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    keyWait.c_cc[VMIN] = 1;
    keyWait.c_cc[VTIME] = 0;
    modes[keyWaitMode] = keyWait;
    modes[betweenKeysMode] = keyWait;
    modes[betweenKeysMode].c_lflag |= ISIG;
}

// ---------------------------------------------------------------------------
// The keyboard.

constexpr int escapeWaitMs = 50;

KeyDecoder decoder;
KeyQueue decodedKeys;
int secondCode = -1; // a special key's own code, due on the next key read

// Keys that arrived while the terminal was being measured, kept for the key reads.
unsigned char typedAhead[64];
std::size_t typedAheadStart = 0;
std::size_t typedAheadCount = 0;

// The next code of the decoded keys: a special key gives its prefix now and
// keeps its own code for the next read.
int nextCode()
{
    const DecodedKey key = decodedKeys.pop();
    if (key.prefix == DecodedKey::noPrefix)
        return key.code;
    secondCode = key.code;
    return key.prefix;
}

// Reads one byte, waiting at most timeoutMs (forever when negative).
// 1: a byte; 0: the wait ran out; -1: the keyboard failed or was hung up.
int readKeyboardByte(unsigned char& byte, int timeoutMs)
{
    if (typedAheadCount > 0) {
        byte = typedAhead[typedAheadStart++];
        --typedAheadCount;
        return 1;
    }
    for (;;) {
        if (timeoutMs >= 0) {
            pollfd ready{keyboardFd, POLLIN, 0};
            const int polled = ::poll(&ready, 1, timeoutMs);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled == 0)
                return 0;
            if (polled < 0)
                return -1;
        }
        const ssize_t got = ::read(keyboardFd, &byte, 1);
        if (got == 1)
            return 1;
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

// How wide the terminal shows an ambiguous character, asked rather than
// guessed: write one, ask where the cursor went (ESC [ 6 n), and wipe it.
// The answer comes in as input, between key presses that may arrive
// meanwhile; those are kept for the key reads, in order.
constexpr int cursorReportWaitMs = 100;

AmbiguousWidth measureAmbiguousWidth()
{
    static const char probe[] = "\r\xE2\x94\x80\x1b[6n"; // ─ from the first column
    static const char wipe[] = "\r\x1b[K";
    setMode(keyWaitMode);
    writeAll(STDOUT_FILENO, probe, sizeof probe - 1);

    unsigned char answer[sizeof typedAhead];
    std::size_t got = 0;
    CursorReport report;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(cursorReportWaitMs);
    while (got < sizeof answer && !report.found) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || readKeyboardByte(answer[got], static_cast<int>(left)) != 1)
            break;
        report = findCursorReport(answer, ++got);
    }
    writeAll(STDOUT_FILENO, wipe, sizeof wipe - 1);
    setMode(betweenKeysMode);

    // Everything but the report is key presses.
    for (std::size_t i = 0; i < got; ++i)
        if (!report.found || i < report.start || i >= report.start + report.length)
            typedAhead[typedAheadCount++] = answer[i];
    return report.found && report.column == 3 ? AmbiguousWidth::wide : AmbiguousWidth::narrow;
}

// The one owner of what a run changes: standard output's buffer and the
// terminal's mode. Its destructor gives both back on every way out,
// std::exit included; signals are covered by the handlers above.
struct Console {
    ScreenOutput screen{writeToScreen, writeToScreen};
    bool screenIsTerminal = false;
    bool widthToMeasure = false;

    ~Console() { giveBack(); }

    void giveBack()
    {
        screen.release();
        setMode(ownMode);
    }
};

Console& theConsole()
{
    static Console instance; // restores the terminal on every way out, std::exit included
    return instance;
}

} // namespace

namespace console {

void open()
{
    Console& c = theConsole();
    c.screenIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    c.screen.attach();
    openKeyboard();
    installSignalHandlers();
    if (localeIsUtf8()) {
        c.screen.buffer().convertToUtf8();
        c.widthToMeasure = c.screenIsTerminal && keyboardFd >= 0;
    }
}

void close() { theConsole().giveBack(); }

void clearScreen()
{
    Console& c = theConsole();
    if (c.screenIsTerminal)
        std::cout << "\x1b[H\x1b[2J\x1b[3J";
    std::cout.flush();
    if (c.widthToMeasure) {
        // Once, on the first blank screen, before the first board.
        c.widthToMeasure = false;
        c.screen.buffer().converter()->setWidth(measureAmbiguousWidth());
    }
}

int readKey()
{
    std::cout.flush();
    if (secondCode >= 0) {
        const int code = secondCode; // no wait for the rest of a special key
        secondCode = -1;
        return code;
    }
    if (!decodedKeys.empty())
        return nextCode();
    if (keyboardFd < 0)
        return -1;

    setMode(keyWaitMode);
    while (decodedKeys.empty()) {
        unsigned char byte = 0;
        const int got = readKeyboardByte(byte, decoder.pending() ? escapeWaitMs : -1);
        if (got < 0)
            break;
        if (got == 0)
            decoder.timeout(decodedKeys);
        else
            decoder.feed(byte, decodedKeys);
    }
    setMode(betweenKeysMode);
    return decodedKeys.empty() ? -1 : nextCode();
}

void prepareLineRead()
{
    std::cout.flush();
    setMode(ownMode);
}

} // namespace console
