// Signals that end or stop the run: the terminal's own mode goes back first.
#include <cerrno>
#include <csignal>

#include <signal.h>

#include "fd_wait.h"
#include "terminal.h"

namespace posixTerminal {

namespace {

// Kills that end the run: the terminal's own mode first, then the signal's
// default effect.
constexpr int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM,
                                 SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ};

// Crashes end the run the same way: the terminal first, then the crash as it
// would have been (a debugger or the system's crash handling sees the same
// signal). Running out of memory comes here too, through abort.
constexpr int crashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// A stack that has overflowed cannot run a handler: crashes get one of their
// own. Static, so that nothing is allocated for it.
alignas(16) char crashStack[64 * 1024];

// The terminal's own mode goes back whatever mode is recorded: the record may
// be a step ahead of the terminal or behind it, and putting back the mode it
// already has costs nothing.
void restoreThenDie(int signal)
{
    if (keyboard() >= 0)
        applyMode(ownMode);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    // Delivered once this handler returns. A fault would come back by itself
    // when its instruction runs again; a kill or abort's signal would not.
    ::raise(signal);
}

void suspend(int);

// Stops go through suspend, which gives the terminal back while stopped.
void catchStops()
{
    struct sigaction stop {};
    stop.sa_handler = suspend;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, nullptr);
}

void suspend(int)
{
    const int savedErrno = errno;
    if (keyboard() >= 0)
        applyMode(ownMode);

    // Stop for real, with the default action; execution resumes here on SIGCONT.
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);

    catchStops();
    // The mode recorded now: a switch cut short by the stop has recorded its
    // mode already and finishes the same way after this returns.
    if (keyboard() >= 0)
        applyMode(currentMode());
    errno = savedErrno;
}

// Whether the run may take a signal over: a kill the shell told us to ignore
// (nohup, a background job) stays ignored, but for SIGPIPE; a handler of
// someone else's (a sanitizer's, a test build's) stays too.
bool mayCatch(int signal)
{
    struct sigaction previous {};
    ::sigaction(signal, nullptr, &previous);
    return previous.sa_handler == SIG_DFL || (signal == SIGPIPE && previous.sa_handler == SIG_IGN);
}

// A resize and a resume call for the same: the picture again, fitted to the
// window as it is now. The handler notes it and wakes the key wait through a
// pipe, which select watches beside the keyboard: a signal that comes just
// before the wait leaves its byte there, so none is missed.
volatile std::sig_atomic_t redrawDue = 0;
int wakeEnds[2] = {-1, -1};

void noteRedraw(int)
{
    redrawDue = 1;
    if (wakeEnds[1] >= 0)
        posixWait::wake(wakeEnds[1]);
}

} // namespace

void catchRedrawSignals()
{
    // Without the pipe (no descriptors left) a redraw waits for the next key.
    if (wakeEnds[0] < 0)
        (void)posixWait::openWakePipe(wakeEnds);
    struct sigaction note {};
    note.sa_handler = noteRedraw;
    note.sa_flags = SA_RESTART; // reads and writes go on as if nothing happened
    sigemptyset(&note.sa_mask);
    // SIGWINCH is the terminals' own, beyond POSIX with XSI: caught where the system names it.
#ifdef SIGWINCH
    if (mayCatch(SIGWINCH))
        ::sigaction(SIGWINCH, &note, nullptr);
#endif
    if (mayCatch(SIGCONT))
        ::sigaction(SIGCONT, &note, nullptr);
}

int redrawWake() { return wakeEnds[0]; }

bool takeRedraw()
{
    const bool due = redrawDue != 0;
    redrawDue = 0;
    return due;
}

void dropRedraws()
{
    if (wakeEnds[0] >= 0)
        posixWait::drainWakePipe(wakeEnds[0]);
    (void)takeRedraw();
}

void installSignalHandlers()
{
    struct sigaction ending {};
    ending.sa_handler = restoreThenDie;
    // Nothing else (a stop, above all) may step in while the terminal goes back.
    sigfillset(&ending.sa_mask);
    for (int signal : endingSignals)
        if (mayCatch(signal))
            ::sigaction(signal, &ending, nullptr);

    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    const bool ownStack = ::sigaltstack(&stack, nullptr) == 0;
    struct sigaction crash = ending;
    crash.sa_flags = ownStack ? SA_ONSTACK : 0;
    for (int signal : crashSignals)
        if (mayCatch(signal))
            ::sigaction(signal, &crash, nullptr);
    catchStops();
}

} // namespace posixTerminal
