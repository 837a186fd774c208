// Waiting on a descriptor with select, and the self-pipe that lets a signal end the wait.
#include "fd_wait.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

namespace posixWait {

namespace {

using Clock = std::chrono::steady_clock;

// FD_SET on a descriptor past the set's end writes outside it.
bool selectable(int fd) { return fd < FD_SETSIZE; }

WaitResult waitFor(int fd, bool forWriting, int timeoutMs, int wakeFd)
{
    if (fd < 0)
        return WaitResult::failed;
    if (!selectable(fd) || !selectable(wakeFd))
        return WaitResult::beyondSelect;
    const bool timed = timeoutMs >= 0;
    const auto deadline = timed ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point{};
    for (;;) {
        fd_set reading;
        fd_set writing;
        FD_ZERO(&reading);
        FD_ZERO(&writing);
        FD_SET(fd, forWriting ? &writing : &reading);
        if (wakeFd >= 0)
            FD_SET(wakeFd, &reading);
        const int highest = wakeFd > fd ? wakeFd : fd;

        // select may change the time it is given (Linux leaves what was not
        // waited), and that is not portable either: it is made anew each round.
        timeval left{};
        if (timed) {
            const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            const long long us = remaining.count() > 0 ? remaining.count() : 0;
            left.tv_sec = static_cast<decltype(left.tv_sec)>(us / 1000000);
            left.tv_usec = static_cast<decltype(left.tv_usec)>(us % 1000000);
        }
        const int count = ::select(highest + 1, &reading, &writing, nullptr, timed ? &left : nullptr);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return WaitResult::failed;
        }
        if (count == 0)
            return WaitResult::timedOut;
        const bool woken = wakeFd >= 0 && FD_ISSET(wakeFd, &reading);
        if (woken)
            drainWakePipe(wakeFd);
        if (FD_ISSET(fd, forWriting ? &writing : &reading))
            return WaitResult::ready;
        if (woken)
            return WaitResult::woken;
    }
}

// A descriptor flag and a status flag, each added with fcntl: pipe2 is not
// everywhere.
bool addFlags(int fd)
{
    const int descriptorFlags = ::fcntl(fd, F_GETFD);
    const int statusFlags = ::fcntl(fd, F_GETFL);
    return descriptorFlags >= 0 && statusFlags >= 0 && ::fcntl(fd, F_SETFD, descriptorFlags | FD_CLOEXEC) == 0 &&
        ::fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) == 0;
}

} // namespace

WaitResult waitReadable(int fd, int timeoutMs, int wakeFd) { return waitFor(fd, false, timeoutMs, wakeFd); }

WaitResult waitWritable(int fd, int timeoutMs, int wakeFd) { return waitFor(fd, true, timeoutMs, wakeFd); }

bool openWakePipe(int ends[2])
{
    if (::pipe(ends) != 0) {
        ends[0] = ends[1] = -1;
        return false;
    }
    if (addFlags(ends[0]) && addFlags(ends[1]))
        return true;
    ::close(ends[0]);
    ::close(ends[1]);
    ends[0] = ends[1] = -1;
    return false;
}

void wake(int writeEnd)
{
    const int savedErrno = errno;
    const char byte = 0;
    (void)!::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

ReadResult readOnce(int fd, void* into, std::size_t room, std::size_t& got)
{
    const ssize_t read = ::read(fd, into, room);
    if (read > 0) {
        got = static_cast<std::size_t>(read);
        return ReadResult::bytes;
    }
    if (read == 0)
        return ReadResult::end;
    if (errno == EINTR)
        return ReadResult::interrupted;
    return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::nothingYet : ReadResult::failed;
}

void drainWakePipe(int readEnd)
{
    // A read that leaves room over has emptied the pipe: no read more to learn so.
    // Each signal wrote one byte (wake); 64 take a burst of them, a drag of
    // the window's edge, in one read. A read cut short leaves the pipe
    // readable, and the next wait drains it.
    char bytes[64];
    while (::read(readEnd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {}
}

} // namespace posixWait
