// Counts the heap allocations of the benchmark's build of the game.
// On SIGUSR1 it writes "[allocations N]" to standard error for the benchmark to read.
#include <atomic>
#include <csignal>
#include <cstddef>

#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}

namespace {
std::atomic<unsigned long> allocations{0};

void report(int)
{
    char text[48] = "[allocations ";
    std::size_t at = 13;
    char digits[24];
    int n = 0;
    unsigned long value = allocations.load();
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        text[at++] = digits[--n];
    text[at++] = ']';
    // Nothing in a signal handler could report a failed write.
    if (::write(STDERR_FILENO, text, at) < 0)
        return;
}

struct Install {
    Install() { std::signal(SIGUSR1, report); }
} install;
} // namespace

extern "C" void* malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
