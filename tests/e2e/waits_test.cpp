// The waits' reading of the system call a process is blocked in: a process that runs is in none.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

pid_t threadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

} // namespace

// A process that runs (or could, and waits for a processor, as under load)
// is in no system call: taken for read() of standard input, it would let a
// wait for a line end before the game reads one.
TEST(Waits, AProcessThatRunsIsBlockedInNoCall)
{
    std::atomic<pid_t> spinner{0};
    std::atomic<bool> stop{false};
    std::thread thread([&] {
        spinner = threadId();
        while (!stop) {}
    });
    while (spinner == 0) {}
    const SystemCall call = blockedIn(spinner);
    stop = true;
    thread.join();
    EXPECT_EQ(call.number, -1);
}

// A read that waits is read() with its descriptor: the other state the waits tell apart.
TEST(Waits, ABlockedReadIsReadWithItsDescriptor)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    std::atomic<pid_t> reader{0};
    std::thread thread([&] {
        reader = threadId();
        char byte = 0;
        (void)!::read(ends[0], &byte, 1);
    });
    while (reader == 0) {}
    SystemCall call;
    for (int i = 0; i < 2000 && (call = blockedIn(reader)).number != SYS_read; ++i)
        ::usleep(1000);
    (void)!::write(ends[1], "x", 1);
    thread.join();
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(call.number, SYS_read);
    EXPECT_EQ(call.firstArgument(), ends[0]);
}
