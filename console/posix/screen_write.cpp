// Writing bytes to standard output whole.
#include "screen_write.h"

#include <cerrno>

#include <unistd.h>

bool writeToScreen(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
