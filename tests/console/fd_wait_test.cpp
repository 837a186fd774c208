// The select wait: readiness, time running out, the wake pipe, signals waited out, descriptors select cannot watch.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "console/posix/fd_wait.h"
#include "support/select_call.h"

using posixWait::WaitResult;

namespace {

// A pipe, closed when the test ends.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe()
    {
        for (int fd : ends)
            if (fd >= 0)
                ::close(fd);
    }
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
    bool put(const char* bytes) { return ::write(ends[1], bytes, std::strlen(bytes)) > 0; }
};

// The wake pipe, closed when the test ends.
struct WakePipe {
    int ends[2] = {-1, -1};
    WakePipe() { EXPECT_TRUE(posixWait::openWakePipe(ends)); }
    ~WakePipe()
    {
        for (int fd : ends)
            if (fd >= 0)
                ::close(fd);
    }
};

std::size_t unread(int fd)
{
    int count = -1;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
}

TEST(FdWait, ReadyWhenBytesWait)
{
    Pipe pipe;
    ASSERT_TRUE(pipe.put("k"));
    EXPECT_EQ(posixWait::waitReadable(pipe.readEnd(), -1), WaitResult::ready);
    EXPECT_EQ(posixWait::waitReadable(pipe.readEnd(), 0), WaitResult::ready);
    EXPECT_EQ(unread(pipe.readEnd()), 1u); // a wait reads nothing of the descriptor's own
}

TEST(FdWait, TimesOutWhenNothingComes)
{
    Pipe pipe;
    EXPECT_EQ(posixWait::waitReadable(pipe.readEnd(), 0), WaitResult::timedOut);
    EXPECT_EQ(posixWait::waitReadable(pipe.readEnd(), 20), WaitResult::timedOut);
}

TEST(FdWait, TheEndOfInputIsReady)
{
    Pipe pipe;
    ::close(pipe.ends[1]);
    pipe.ends[1] = -1;
    EXPECT_EQ(posixWait::waitReadable(pipe.readEnd(), -1), WaitResult::ready);
}

TEST(FdWait, WritableUntilFull)
{
    Pipe pipe;
    EXPECT_EQ(posixWait::waitWritable(pipe.writeEnd(), -1), WaitResult::ready);
    ASSERT_EQ(::fcntl(pipe.writeEnd(), F_SETFL, O_NONBLOCK), 0);
    char block[4096] = {};
    while (::write(pipe.writeEnd(), block, sizeof block) > 0) {}
    EXPECT_EQ(posixWait::waitWritable(pipe.writeEnd(), 10), WaitResult::timedOut);
    char drained[65536];
    while (unread(pipe.readEnd()) > 0)
        ASSERT_GT(::read(pipe.readEnd(), drained, sizeof drained), 0);
    EXPECT_EQ(posixWait::waitWritable(pipe.writeEnd(), 0), WaitResult::ready);
}

TEST(FdWait, NoDescriptorOrAClosedOneFails)
{
    EXPECT_EQ(posixWait::waitReadable(-1, 0), WaitResult::failed);
    int closed = -1;
    {
        Pipe pipe;
        closed = pipe.readEnd();
    }
    EXPECT_EQ(posixWait::waitReadable(closed, 0), WaitResult::failed);
}

TEST(WakePipe, BothEndsNonBlockingAndClosedOnExec)
{
    WakePipe wake;
    for (int fd : wake.ends) {
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
    }
}

// A wake ends the wait and is read by it, so that the next wait waits again.
TEST(WakePipe, AWakeEndsOneWait)
{
    Pipe keyboard;
    WakePipe wake;
    posixWait::wake(wake.ends[1]);
    posixWait::wake(wake.ends[1]);
    EXPECT_EQ(posixWait::waitReadable(keyboard.readEnd(), -1, wake.ends[0]), WaitResult::woken);
    EXPECT_EQ(unread(wake.ends[0]), 0u);
    EXPECT_EQ(posixWait::waitReadable(keyboard.readEnd(), 0, wake.ends[0]), WaitResult::timedOut);
}

// A key and a wake together: the key is ready, and the wake is read all the same.
TEST(WakePipe, TheDescriptorWinsAndTheWakeIsRead)
{
    Pipe keyboard;
    WakePipe wake;
    ASSERT_TRUE(keyboard.put("k"));
    posixWait::wake(wake.ends[1]);
    EXPECT_EQ(posixWait::waitReadable(keyboard.readEnd(), -1, wake.ends[0]), WaitResult::ready);
    EXPECT_EQ(unread(wake.ends[0]), 0u);
}

// More wakes than the pipe holds: the waker never blocks (it runs in a signal
// handler), keeps errno, and a wait reads them all.
TEST(WakePipe, AFullPipeNeitherBlocksNorLingers)
{
    Pipe keyboard;
    WakePipe wake;
    for (int i = 0; i < 70000; ++i) {
        errno = EINTR;
        posixWait::wake(wake.ends[1]);
        ASSERT_EQ(errno, EINTR);
    }
    EXPECT_EQ(posixWait::waitReadable(keyboard.readEnd(), -1, wake.ends[0]), WaitResult::woken);
    EXPECT_EQ(unread(wake.ends[0]), 0u);
}

// Whether the thread is blocked in select.
bool inSelect(pid_t thread)
{
    std::ifstream syscall("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    syscall >> number;
    return isSelectCall(number);
}

bool waitUntilInSelect(pid_t thread)
{
    for (int i = 0; i < 2000; ++i) {
        if (inSelect(thread))
            return true;
        ::usleep(1000);
    }
    return false;
}

std::atomic<int> signalsCaught{0};
int wakeWriteEnd = -1;
void countSignal(int) { ++signalsCaught; }
void countAndWake(int)
{
    ++signalsCaught;
    posixWait::wake(wakeWriteEnd);
}

// Catches SIGUSR1 without SA_RESTART (select never restarts anyway) while
// the test runs.
class Signalled : public testing::Test {
protected:
    void catchWith(void (*handler)(int))
    {
        struct sigaction caught {};
        caught.sa_handler = handler;
        sigemptyset(&caught.sa_mask);
        ASSERT_EQ(::sigaction(SIGUSR1, &caught, &previous_), 0);
        caught_ = true;
        signalsCaught = 0;
    }
    void TearDown() override
    {
        if (caught_)
            ::sigaction(SIGUSR1, &previous_, nullptr);
    }

    // Runs `wait` here while another thread signals this one once it is in
    // select, and then, once the signal is caught, does `after`.
    template <typename Wait, typename After>
    WaitResult signalledDuring(Wait wait, After after)
    {
        const pid_t waiter = ::gettid();
        const pthread_t waiterThread = ::pthread_self();
        std::thread signaller([&] {
            blocked_ = waitUntilInSelect(waiter);
            if (blocked_)
                ::pthread_kill(waiterThread, SIGUSR1);
            for (int i = 0; i < 2000 && signalsCaught == 0; ++i)
                ::usleep(1000);
            after();
        });
        const WaitResult result = wait();
        signaller.join();
        return result;
    }

    bool blocked_ = false;

private:
    struct sigaction previous_ {};
    bool caught_ = false;
};

// A signal that cuts select short (a stop and its resume) is no failure: the
// wait goes on until the descriptor is ready.
TEST_F(Signalled, ASignalIsWaitedOut)
{
    ASSERT_NO_FATAL_FAILURE(catchWith(countSignal));
    Pipe keyboard;
    const WaitResult result =
        signalledDuring([&] { return posixWait::waitReadable(keyboard.readEnd(), -1); }, [&] { keyboard.put("k"); });
    ASSERT_TRUE(blocked_);
    EXPECT_EQ(signalsCaught, 1);
    EXPECT_EQ(result, WaitResult::ready);
}

// The self-pipe: a handler's wake ends a wait that has no time limit.
TEST_F(Signalled, AHandlersWakeEndsTheWait)
{
    ASSERT_NO_FATAL_FAILURE(catchWith(countAndWake));
    Pipe keyboard;
    WakePipe wake;
    wakeWriteEnd = wake.ends[1];
    const WaitResult result =
        signalledDuring([&] { return posixWait::waitReadable(keyboard.readEnd(), -1, wake.ends[0]); }, [] {});
    ASSERT_TRUE(blocked_);
    EXPECT_EQ(signalsCaught, 1);
    EXPECT_EQ(result, WaitResult::woken);
}

// A descriptor at or above FD_SETSIZE, as the keyboard or as the wake pipe,
// is never put in a set: the wait says it cannot watch it.
TEST(FdWait, DescriptorsSelectCannotWatch)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur <= FD_SETSIZE) {
        const rlimit raised{limit.rlim_max, limit.rlim_max};
        if (limit.rlim_max <= FD_SETSIZE || ::setrlimit(RLIMIT_NOFILE, &raised) != 0)
            GTEST_SKIP() << "no descriptor at FD_SETSIZE can be opened here";
    }
    Pipe pipe;
    ASSERT_TRUE(pipe.put("k"));
    const int high = ::fcntl(pipe.readEnd(), F_DUPFD, FD_SETSIZE);
    ASSERT_GE(high, FD_SETSIZE);
    EXPECT_EQ(posixWait::waitReadable(high, -1), WaitResult::beyondSelect);
    EXPECT_EQ(posixWait::waitReadable(pipe.readEnd(), -1, high), WaitResult::beyondSelect);
    EXPECT_EQ(posixWait::waitWritable(high, -1), WaitResult::beyondSelect);
    ::close(high);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace
