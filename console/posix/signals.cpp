// Signals that end or stop the run: the terminal's own mode goes back first.
#include <cerrno>
#include <csignal>

#include <signal.h>

#include "terminal.h"

namespace posixTerminal {

namespace {

// Kills that end the run: the terminal's own mode first, then the signal's
// default effect.
constexpr int endingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,
                                 SIGUSR1, SIGUSR2,   SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ};

// The terminal's own mode goes back whatever mode is recorded: the record may
// be a step ahead of the terminal or behind it, and putting back the mode it
// already has costs nothing.
void restoreThenDie(int signal)
{
    if (keyboard() >= 0)
        applyMode(ownMode);
    std::signal(signal, SIG_DFL);
    ::raise(signal); // delivered once this handler returns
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

} // namespace

void installSignalHandlers()
{
    struct sigaction ending {};
    ending.sa_handler = restoreThenDie;
    // Nothing else (a stop, above all) may step in while the terminal goes back.
    sigfillset(&ending.sa_mask);
    for (int signal : endingSignals) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        // A kill the shell told us to ignore (nohup, a background job) stays
        // ignored, but for SIGPIPE; a handler of someone else's (a test
        // build's) stays too.
        const bool ours = previous.sa_handler == SIG_DFL || (signal == SIGPIPE && previous.sa_handler == SIG_IGN);
        if (ours)
            ::sigaction(signal, &ending, nullptr);
    }
    catchStops();
}

} // namespace posixTerminal
