// A test build's crash: SIGUSR1 makes the game run out of stack, a real fault
// for its crash handlers to meet where they must work on a stack of their own.
#include <csignal>

#include <signal.h>

namespace {

volatile int depth = 0;
volatile bool endless = true; // never false: the stack runs out first

// Each call keeps a frame the compiler cannot fold away.
[[gnu::noinline]] int deeper(int n)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(n);
    depth = n;
    return endless ? deeper(n + 1) + frame[0] : frame[0];
}

void overflow(int) { (void)deeper(0); }

// Installed before the game starts, so the game leaves SIGUSR1 to it.
const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = overflow;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGUSR1, &action, nullptr) == 0;
}();

} // namespace
