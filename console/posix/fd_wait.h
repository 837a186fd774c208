// Waiting until a descriptor is ready, with select (the one wait that works on a terminal device everywhere), and
// reading it.
#pragma once

#include <cstddef>

namespace posixWait {

// How a wait ended.
enum class WaitResult {
    ready,        // the descriptor can be read (or written) without blocking
    woken,        // the wake pipe had bytes, now read; the descriptor is not ready
    timedOut,     // the time ran out first
    failed,       // select failed (a bad descriptor), or there was none to wait on
    beyondSelect, // a descriptor at or above FD_SETSIZE, which select cannot watch
};

// Waits until `fd` is readable, at most `timeoutMs` (forever when negative).
// A signal that cuts the wait short is waited out: the wait goes on for what
// is left of the time. With a wake pipe's read end (`wakeFd` >= 0), the wait
// also ends when a byte arrives there; whenever select reports the pipe, what
// it holds is read, so that one wake ends one wait. The descriptor's own
// readiness wins over a wake: a wake seen together with it is still read.
WaitResult waitReadable(int fd, int timeoutMs, int wakeFd = -1);

// The same, until `fd` can be written.
WaitResult waitWritable(int fd, int timeoutMs, int wakeFd = -1);

// How one read() ended. The one policy for every read of the keyboard and
// of standard input: a signal that cut the read short (EINTR) and a descriptor
// that does not block with nothing yet (EAGAIN, EWOULDBLOCK) are neither
// the end nor a failure; each caller has its own answer to each outcome.
enum class ReadResult { bytes, end, interrupted, nothingYet, failed };

// One read() of at most `room` bytes; how many in `got` when it read bytes.
ReadResult readOnce(int fd, void* into, std::size_t room, std::size_t& got);

// A pipe for waking a wait from a signal handler: both ends non-blocking and
// closed on exec. False (and both ends -1) when it cannot be made whole.
bool openWakePipe(int ends[2]);

// Writes one byte to the pipe's write end; safe in a signal handler (errno is
// kept). A pipe already full is awake enough: the byte is left out.
void wake(int writeEnd);

// Reads all that the pipe's read end holds, without waiting.
void drainWakePipe(int readEnd);

} // namespace posixWait
