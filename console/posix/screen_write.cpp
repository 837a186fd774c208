// Writing bytes to standard output whole.
#include "screen_write.h"

#include <cerrno>

#include <unistd.h>

#include "fd_wait.h"

bool writeToScreen(const char* data, std::size_t size) { return writeWhole(STDOUT_FILENO, data, size); }

bool writeWhole(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // A descriptor left non-blocking by another program (often one
            // open file with standard input) that has no room yet: the game
            // waits for room, and no byte of a pass is dropped.
            if ((errno == EAGAIN || errno == EWOULDBLOCK) &&
                posixWait::waitWritable(fd, -1) == posixWait::WaitResult::ready)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
