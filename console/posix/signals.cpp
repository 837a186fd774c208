// Signals that end or stop the run: the terminal's own mode goes back first.
#include "signals.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <signal.h>
#include <unistd.h>

#include "fd_wait.h"
#include "terminal.h"

namespace posixTerminal {

namespace {

// Signals the run leaves alone: those no program can catch, the stops (they
// stop the game instead, below), and those that by default change nothing
// (the resize and the resume the game catches for itself where it draws).
bool leftAlone(int signal)
{
    switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
#if defined(SIGWINCH)
    case SIGWINCH:
#endif
#if defined(SIGINFO)
    case SIGINFO:
#endif
#if !defined(__linux__) && defined(SIGIO)
    // Ignored by default on macOS and the BSDs, where it ends nothing.
    case SIGIO:
#endif
#if defined(SIGTHR)
    case SIGTHR: // FreeBSD's and OpenBSD's threads' own, ignored by default
#endif
#if defined(SIGLIBRT)
    case SIGLIBRT:
#endif
        return true;
    default: return false;
    }
}

// One past the highest signal number: NSIG where the system names it, or the
// last real-time signal's where that goes further (FreeBSD numbers those
// past NSIG, and a strict POSIX build on glibc names no NSIG).
int signalLimit()
{
    int limit = 32;
#if defined(NSIG)
    limit = NSIG;
#endif
#if defined(SIGRTMAX)
    if (SIGRTMAX + 1 > limit)
        limit = SIGRTMAX + 1;
#endif
    return limit;
}

constexpr int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// A stack that has overflowed cannot run a handler: the ending signals get
// one of their own. Static, so that nothing is allocated for it. The handler
// needs a few hundred bytes, the kernel's frame for the signal a few KiB
// more where the processor's registers are wide (AVX-512, SVE); 64 KiB is
// well above both on every system, where SIGSTKSZ is no constant on every C
// library (glibc 2.34 makes it a call).
alignas(16) char endingStack[64 * 1024];

// Whether the terminal is the game's to change: its process group is the
// terminal's foreground group. A game stopped and continued in the
// background finds the shell's mode on the terminal, and leaves it there.
bool inTheForeground()
{
    const int terminal = keyboard();
    return terminal >= 0 && ::tcgetpgrp(terminal) == ::getpgrp();
}

// The signal's default action back, for what follows to act as if the game
// had never caught it; safe in a signal handler.
void resetToDefault(int signal)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
}

// Every signal that would end the run, a kill or a crash, comes here: the
// terminal's own mode first, then the signal's default effect, so that the
// run ends by that signal (a debugger or the system's crash handling sees
// it as it was). Running out of memory comes here too, through abort. The
// own mode goes back whatever mode is recorded: the record may be a step
// ahead of the terminal or behind it, and putting back the mode it already
// has costs nothing.
void restoreThenDie(int signal)
{
    if (inTheForeground())
        applyMode(ownMode);
    resetToDefault(signal);
    // Delivered once this handler returns. A fault would come back by itself
    // when its instruction runs again; a kill or abort's signal would not.
    ::raise(signal);
}

void suspend(int signal, siginfo_t* info, void*);

// The stops from the background left to the kernel, one bit each (SIGTTIN,
// SIGTTOU), until the game takes them back: read by a signal handler, so a
// plain static.
volatile std::sig_atomic_t stopsLeftToTheKernel = 0;
constexpr int bitOf(int signal) { return signal == SIGTTIN ? 1 : 2; }

// A stop goes through suspend, which gives the terminal back while stopped.
// The other stops, and a continue, wait while one is handled. A call the stop
// cut short is not restarted but fails with EINTR, and every caller goes
// back to its wait: a key read from the background (SIGTTIN) may find, once
// continued, that the shell took what was typed, and would otherwise block
// there with the redraw due.
void catchStop(int signal)
{
    struct sigaction stop {};
    stop.sa_sigaction = suspend;
    stop.sa_flags = SA_SIGINFO;
    sigemptyset(&stop.sa_mask);
    for (int other : stopSignals)
        sigaddset(&stop.sa_mask, other);
    sigaddset(&stop.sa_mask, SIGCONT);
    ::sigaction(signal, &stop, nullptr);
}

// Whether a process sent the signal (kill), rather than the terminal.
bool sentByAProcess(const siginfo_t* info)
{
    if (info == nullptr)
        return true;
#if defined(SI_TKILL)
    if (info->si_code == SI_TKILL)
        return true;
#endif
    return info->si_code == SI_USER || info->si_code == SI_QUEUE;
}

// Whether the run was continued while this handler ran: stopping now would
// throw that continue away (a stop drops a pending SIGCONT), and the game
// would stay stopped with the shell waiting for it.
bool continuedMeanwhile()
{
    sigset_t pending;
    sigemptyset(&pending);
    return ::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// Ctrl+Z (SIGTSTP), and a read or a mode switch from the background (SIGTTIN,
// SIGTTOU), stop the game the same way.
void suspend(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    // The terminal stops a game that reads or switches modes from the
    // background; brought to the foreground since, it has no reason to stop,
    // and the call the stop cut short goes again. (Ctrl+Z comes from the
    // terminal too, to the foreground.)
    if (signal != SIGTSTP && !sentByAProcess(info)) {
        // Still in the background, the terminal's mode is the shell's: there
        // is nothing to give back, and the stop is the kernel's to make, as
        // the call cut short goes again. A stop raised here could come after
        // the shell's continue (fg), which it would throw away, and the game
        // would stay stopped; the kernel's comes before it. The handler is
        // back once a read has gone through (takeStopsBack).
        if (!inTheForeground()) {
            resetToDefault(signal);
            stopsLeftToTheKernel = stopsLeftToTheKernel | bitOf(signal);
        }
        errno = savedErrno;
        return;
    }
    if (inTheForeground())
        applyMode(ownMode);

    // Stop for real, by the default action; execution resumes here on SIGCONT.
    resetToDefault(signal);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    if (!continuedMeanwhile())
        ::raise(signal);
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);

    catchStop(signal);
    // The mode recorded now: a switch cut short by the stop has recorded its
    // mode already and finishes the same way after this returns. Continued
    // in the background, the game changes nothing: its next read from the
    // terminal stops it again, until it is brought to the foreground.
    if (inTheForeground())
        applyMode(currentMode());
    errno = savedErrno;
}

// Whether the run may take a signal over: a signal the shell told us to
// ignore (nohup, a background job) stays ignored, but for SIGPIPE, so that a
// run whose output's reader is gone still ends; a handler of someone else's
// (a sanitizer's, a test build's) stays too.
bool mayCatch(int signal)
{
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0)
        return false;
    return previous.sa_handler == SIG_DFL || (signal == SIGPIPE && previous.sa_handler == SIG_IGN);
}

// A resize and a resume call for the same: the picture again, fitted to the
// window as it is now. The handler notes it and wakes the key wait through a
// pipe, which select watches beside the keyboard: a signal that comes just
// before the wait leaves its byte there, so none is missed.
// The handler sets the one and writes to the other: plain statics, as a
// signal handler can reach nothing else safely.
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

void takeStopsBack()
{
    if (stopsLeftToTheKernel == 0)
        return;
    for (int signal : {SIGTTIN, SIGTTOU}) {
        if ((stopsLeftToTheKernel & bitOf(signal)) == 0)
            continue;
        stopsLeftToTheKernel = stopsLeftToTheKernel & ~bitOf(signal);
        catchStop(signal);
    }
    // Continued in the foreground after the kernel's stop, which no handler
    // saw: the shell may have left its mode on the terminal.
    takeModeBack();
}

void takeModeBack()
{
    if (inTheForeground())
        applyMode(currentMode());
}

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
    stack_t stack{};
    stack.ss_sp = endingStack;
    stack.ss_size = sizeof endingStack;
    const bool ownStack = ::sigaltstack(&stack, nullptr) == 0;

    struct sigaction ending {};
    ending.sa_handler = restoreThenDie;
    ending.sa_flags = ownStack ? SA_ONSTACK : 0;
    // Nothing else (a stop, above all) may step in while the terminal goes back.
    sigfillset(&ending.sa_mask);
    // Every number the system has, the real-time signals too: each that
    // leftAlone does not name ends the run by default, and a number the
    // system keeps for itself (for its threads) sigaction refuses.
    const int limit = signalLimit();
    for (int signal = 1; signal < limit; ++signal)
        if (!leftAlone(signal) && mayCatch(signal))
            (void)::sigaction(signal, &ending, nullptr);

    for (int signal : stopSignals)
        if (mayCatch(signal))
            catchStop(signal);
}

} // namespace posixTerminal
