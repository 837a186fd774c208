// Terminal modes: read once with the keyboard, switched with one system call.
#include "terminal.h"

#include <csignal>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace posixTerminal {

namespace {

// The signal handlers read these, so they are plain statics.
int keyboardFd = -1;
termios modes[4];
volatile std::sig_atomic_t recordedMode = ownMode;

// One system call per switch. glibc's tcsetattr reads the mode back before and
// after setting it (three calls); on Linux the modes were read with TCGETS in
// the kernel's own layout, so they go back with one TCSETS. Both are safe in a
// signal handler.
#if !defined(TAVRELIN_PORTABLE_TERMIOS) && defined(__linux__) && defined(TCGETS) && defined(TCSETS) &&                 \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || defined(__riscv))
#define TAVRELIN_KERNEL_TERMIOS 1 // the C library's termios begins with the kernel's own layout
#endif

bool readOwnMode()
{
#if defined(TAVRELIN_KERNEL_TERMIOS)
    std::memset(&modes[ownMode], 0, sizeof modes[ownMode]);
    return ::ioctl(keyboardFd, TCGETS, &modes[ownMode]) == 0;
#else
    return ::tcgetattr(keyboardFd, &modes[ownMode]) == 0;
#endif
}

} // namespace

int keyboard() { return keyboardFd; }

bool openKeyboard()
{
    // Non-blocking, this open file of the game's own: every read follows a
    // wait that saw bytes, and finds none only when another reader of the
    // terminal took them first.
    keyboardFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (keyboardFd < 0)
        return false;
    if (!readOwnMode()) {
        ::close(keyboardFd);
        keyboardFd = -1;
        return false;
    }
    termios keyWait = modes[ownMode];
    keyWait.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    keyWait.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    keyWait.c_oflag |= OPOST | ONLCR; // the screen's lines end as a terminal's should
    keyWait.c_cc[VMIN] = 1;
    keyWait.c_cc[VTIME] = 0;
    modes[keyWaitMode] = keyWait;
    modes[gameMode] = keyWait;
    modes[gameMode].c_lflag |= ISIG;
    // The line reads' mode keeps the terminal's own flow control (Ctrl+S and
    // Ctrl+Q act as they would at its own prompt); every other key is the
    // line editor's, a line end too, whose echo the editor writes itself.
    modes[lineMode] = keyWait;
    modes[lineMode].c_iflag |= modes[ownMode].c_iflag & static_cast<tcflag_t>(IXON | IXOFF);
    return true;
}

void leaveLineFeedsToTheGame()
{
    // A line feed that the terminal turns into CR LF cuts every frame into
    // two dozen pieces on its way to the screen; the game writes CR LF itself.
    for (Mode mode : {gameMode, keyWaitMode, lineMode})
        modes[mode].c_oflag &= ~static_cast<tcflag_t>(ONLCR);
}

void applyMode(Mode mode)
{
    // A terminal that refuses a mode leaves the game playable, only with echo
    // or signal keys as they were; there is nothing better to do about it.
#if defined(TAVRELIN_KERNEL_TERMIOS)
    (void)::ioctl(keyboardFd, TCSETS, &modes[mode]);
#else
    (void)::tcsetattr(keyboardFd, TCSANOW, &modes[mode]);
#endif
}

void setMode(Mode mode)
{
    if (keyboardFd < 0 || recordedMode == mode)
        return;
    // The signal handlers restore the terminal's own mode whatever is
    // recorded, so a signal between these two lines leaves nothing raw.
    recordedMode = mode;
    applyMode(mode);
}

Mode currentMode() { return static_cast<Mode>(recordedMode); }

LineRules ownLineRules(TextEncoding text)
{
    const termios& own = modes[ownMode];
    auto character = [](int index) {
        const unsigned char c = modes[ownMode].c_cc[index];
#ifdef _POSIX_VDISABLE
        if (c == static_cast<unsigned char>(_POSIX_VDISABLE))
            return -1;
#endif
        return static_cast<int>(c);
    };
    auto on = [](tcflag_t flags, tcflag_t flag) { return (flags & flag) != 0; };
    LineRules rules;
    rules.erase = character(VERASE);
    rules.kill = character(VKILL);
    rules.endOfFile = character(VEOF);
    rules.endOfLine = character(VEOL);
    rules.interrupt = character(VINTR);
    rules.quit = character(VQUIT);
    rules.suspend = character(VSUSP);
    if (on(own.c_iflag, IXON)) {
        rules.start = character(VSTART);
        rules.stop = character(VSTOP);
    }
    // Beyond POSIX, on every system the game knows, each where it is named.
#ifdef VEOL2
    rules.endOfLine2 = character(VEOL2);
#endif
#ifdef VWERASE
    rules.wordErase = character(VWERASE);
#endif
#ifdef VLNEXT
    rules.literalNext = character(VLNEXT);
#endif
#ifdef VREPRINT
    rules.reprint = character(VREPRINT);
#endif
    // The BSDs' and macOS's: the status key asks the kernel for a line of its
    // own, the discard key throws output away, the delayed suspend stops the
    // game when it reads the key; none is part of a line.
#ifdef VSTATUS
    rules.status = character(VSTATUS);
#endif
#ifdef VDISCARD
    rules.discard = character(VDISCARD);
#endif
#ifdef VDSUSP
    rules.delayedSuspend = character(VDSUSP);
#endif
    rules.signals = on(own.c_lflag, ISIG);
    rules.extended = on(own.c_lflag, IEXTEN);
    rules.echo = on(own.c_lflag, ECHO);
    rules.echoErase = on(own.c_lflag, ECHOE);
    rules.echoKill = on(own.c_lflag, ECHOK);
#ifdef ECHOKE
    rules.echoKillErase = on(own.c_lflag, ECHOKE);
#endif
#ifdef ECHOCTL
    rules.echoControl = on(own.c_lflag, ECHOCTL);
#endif
    rules.echoNewline = on(own.c_lflag, ECHONL);
    rules.flushOnSignal = !on(own.c_lflag, NOFLSH);
    rules.crToNewline = on(own.c_iflag, ICRNL);
    rules.newlineToCr = on(own.c_iflag, INLCR);
    rules.ignoreCr = on(own.c_iflag, IGNCR);
#ifdef IMAXBEL
    rules.bellWhenFull = on(own.c_iflag, IMAXBEL);
#endif
    // Where the line reads' mode leaves line feeds to the game (its screen is
    // this terminal), the echo ends a line as the terminal's own mode would.
    rules.crlf = on(own.c_oflag, OPOST) && on(own.c_oflag, ONLCR) && !on(modes[lineMode].c_oflag, ONLCR);
    rules.canonical = on(own.c_lflag, ICANON);
    rules.text = text;
    return rules;
}

} // namespace posixTerminal
