// Standard input's buffer on POSIX: reads that outlast a signal or find nothing yet, lines cut between reads, the end
// of input.
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "console/posix/standard_input.h"
#include "support/select_call.h"

namespace {

// Whether the thread is blocked in read() on `fd`.
bool blockedReading(pid_t thread, int fd)
{
    std::ifstream syscall("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    std::string firstArgument;
    syscall >> number >> firstArgument;
    return number == SYS_read && firstArgument == "0x" + std::to_string(fd); // fds below 10 read the same in hex
}

// Waits until the thread is blocked in read() on `fd`, with nothing left unread there.
bool waitUntilBlockedReading(pid_t thread, int fd)
{
    for (int i = 0; i < 2000; ++i) {
        int unread = -1;
        if (::ioctl(fd, FIONREAD, &unread) == 0 && unread == 0 && blockedReading(thread, fd))
            return true;
        ::usleep(1000);
    }
    return false;
}

class Pipe : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::pipe(fds_), 0);
        ASSERT_LT(fds_[0], 10);
    }
    void TearDown() override
    {
        ::close(fds_[0]);
        if (fds_[1] >= 0)
            ::close(fds_[1]);
    }
    int readEnd() const { return fds_[0]; }
    bool write(const std::string& bytes)
    {
        return ::write(fds_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // The end of the input: a reader that would wait for more ends instead.
    void closeWriteEnd()
    {
        ::close(fds_[1]);
        fds_[1] = -1;
    }

private:
    int fds_[2] = {-1, -1};
};

std::atomic<int> signalsCaught{0};
void countSignal(int) { ++signalsCaught; }

// A signal caught without SA_RESTART makes the read fail with EINTR: a
// resize at the win question must not read as the end of input.
TEST_F(Pipe, ASignalDuringAReadIsNotTheEndOfInput)
{
    struct sigaction caught {};
    caught.sa_handler = countSignal;
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = 0; // no restart: the kernel hands the interruption to the reader
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &caught, &previous), 0);
    signalsCaught = 0;

    InputBuffer buffer(readEnd());
    std::istream in(&buffer);
    const pid_t reader = ::gettid();
    const pthread_t readerThread = ::pthread_self();
    bool blocked = false;
    std::thread writer([&] {
        blocked = waitUntilBlockedReading(reader, readEnd());
        if (blocked)
            ::pthread_kill(readerThread, SIGUSR1);
        for (int i = 0; i < 2000 && signalsCaught == 0; ++i)
            ::usleep(1000);
        write("y\n");
        closeWriteEnd();
    });
    const int got = in.get();
    writer.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    ASSERT_TRUE(blocked);
    EXPECT_EQ(signalsCaught, 1);
    EXPECT_EQ(got, 'y');
}

// Where the game reads the keyboard's lines itself, the buffer stands on top
// of them as on any read: what a read does not take stays for the next; an
// end of input typed at a line's start lasts until forgotten; a failure is final.
namespace typedLines {
const char* const* next = nullptr;
long source(char* into, std::size_t room)
{
    const char* line = *next++;
    if (line == nullptr)
        return -1;
    const std::size_t size = std::min(std::strlen(line), room);
    std::memcpy(into, line, size);
    return static_cast<long>(size);
}
} // namespace typedLines

TEST(TypedLines, FeedTheBufferAsReadsWould)
{
    const char* lines[] = {"xy\n", "", "yes\n", nullptr};
    typedLines::next = lines;
    InputBuffer buffer(-1);
    buffer.readLinesWith(typedLines::source);
    buffer.letTheEndBeForgotten();
    std::istream in(&buffer);
    EXPECT_EQ(in.get(), 'x');
    char answer = '\0';
    in >> answer;
    EXPECT_EQ(answer, 'y') << "the rest of the line answers";
    EXPECT_EQ(in.get(), '\n');
    EXPECT_EQ(in.get(), std::char_traits<char>::eof()) << "the end typed at the next line's start";
    in.clear();
    EXPECT_EQ(in.get(), std::char_traits<char>::eof()) << "until it is forgotten";
    EXPECT_TRUE(buffer.forgetTheEnd());
    in.clear();
    std::string word;
    in >> word;
    EXPECT_EQ(word, "yes");
    in.clear();
    EXPECT_EQ(in.get(), '\n');
    EXPECT_EQ(in.get(), std::char_traits<char>::eof()) << "the keyboard failed";
    EXPECT_FALSE(buffer.forgetTheEnd()) << "a failure is no end to forget";
    in.clear();
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_EQ(typedLines::next, lines + 4) << "no read after the failure";
}

TEST_F(Pipe, UnfilteredEveryByteCounts)
{
    InputBuffer buffer(readEnd());
    std::istream in(&buffer);
    ASSERT_TRUE(write("\x1b[Dy\n"));
    closeWriteEnd();
    char answer = '\0';
    in >> answer;
    EXPECT_EQ(answer, '\x1b');
}

// What the buffer read ahead from a file and the game did not take goes back
// when the buffer is let go, as the C library gives it back at exit: a script
// that reads on after the game finds it.
TEST(FileInput, BytesNotTakenGoBackToTheFile)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = ::fileno(file);
    const std::string script = "\nno\nread after the game\n";
    ASSERT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    {
        StandardInput input(std::cin, fd);
        input.attach();
        std::cin.get();
        char answer = '\0';
        std::cin >> answer;
        std::cin.get();
        std::cin.get();
        EXPECT_EQ(answer, 'n');
        input.release();
        input.release(); // a second release gives back nothing more
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 4);
    std::fclose(file);
}

// Ctrl+D at the start of a line ends the input on a terminal, though the
// player may type on: the end stays the end until it is forgotten (as a game
// starts), and then the line typed after it is read.
TEST(TerminalInput, TheEndOfInputLastsUntilItIsForgotten)
{
    int master = -1, terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::write(master, "\x04y\n", 3), 3); // in the terminal's line mode: the end, then a line
    InputBuffer buffer(terminal);
    buffer.letTheEndBeForgotten();
    std::istream in(&buffer);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    in.clear();
    int waiting = -1;
    ASSERT_EQ(::ioctl(terminal, FIONREAD, &waiting), 0);
    EXPECT_GT(waiting, 0) << "the line typed after the end is there to read";
    EXPECT_EQ(in.get(), std::char_traits<char>::eof()) << "until the end is forgotten";
    EXPECT_TRUE(buffer.forgetTheEnd());
    EXPECT_FALSE(buffer.forgetTheEnd()) << "one end, forgotten once";
    in.clear();
    EXPECT_EQ(in.get(), 'y');
    ::close(terminal);
    ::close(master);
}

// Whether the thread is blocked in select (or the call the C library makes it of).
bool blockedInSelect(pid_t thread)
{
    std::ifstream syscall("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    syscall >> number;
    return isSelectCall(number);
}

// A pipe left non-blocking by a program before: a read that finds nothing
// yet waits for the line rather than take it for the end of input, and the
// flag stays as it was.
TEST_F(Pipe, NothingYetOnANonBlockingPipeIsNoEndOfInput)
{
    const int flags = ::fcntl(readEnd(), F_GETFL);
    ASSERT_EQ(::fcntl(readEnd(), F_SETFL, flags | O_NONBLOCK), 0);
    InputBuffer buffer(readEnd());
    std::istream in(&buffer);
    const pid_t reader = ::gettid();
    bool waited = false;
    std::thread writer([&] {
        for (int i = 0; i < 2000 && !waited; ++i) {
            waited = blockedInSelect(reader);
            ::usleep(1000);
        }
        write("y\n");
        closeWriteEnd();
    });
    const int got = in.get();
    writer.join();
    ASSERT_TRUE(waited);
    EXPECT_EQ(got, 'y');
    EXPECT_NE(::fcntl(readEnd(), F_GETFL) & O_NONBLOCK, 0);
}

} // namespace
