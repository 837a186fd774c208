// Standard input's buffer: read() again after a signal, and the line filter where the keyboard types.
#include "standard_input.h"

#include <cerrno>

#include <unistd.h>

InputBuffer::int_type InputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // A read that the filter empties (an arrow key and nothing else, ended
    // with Ctrl+D) is as if nothing had been typed yet: read on.
    while (!ended_) {
        const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ended_ = true;
            break;
        }
        std::size_t size = static_cast<std::size_t>(got);
        if (filtering_)
            size = filter_.filter(buffer_, size);
        if (size > 0) {
            setg(buffer_, buffer_, buffer_ + size);
            return traits_type::to_int_type(*gptr());
        }
    }
    setg(buffer_, buffer_, buffer_);
    return traits_type::eof();
}

void InputBuffer::giveBackUnread()
{
    // Filtered bytes no longer count what was read; a terminal cannot seek anyway.
    if (filtering_ || gptr() == egptr())
        return;
    if (::lseek(fd_, gptr() - egptr(), SEEK_CUR) >= 0)
        setg(buffer_, buffer_, buffer_);
}
