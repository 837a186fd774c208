// Standard input's buffer: read() again after a signal or on a non-blocking descriptor, or the keyboard's lines.
#include "standard_input.h"

#include <unistd.h>

#include "fd_wait.h"

InputBuffer::int_type InputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!ended_ && !failed_ && source_ != nullptr) {
        const long got = source_(buffer_, sizeof buffer_);
        if (got > 0) {
            setg(buffer_, buffer_, buffer_ + got);
            return traits_type::to_int_type(*gptr());
        }
        (got == 0 ? ended_ : failed_) = true;
    }
    while (!ended_ && !failed_) {
        std::size_t got = 0;
        const posixWait::ReadResult read = posixWait::readOnce(fd_, buffer_, sizeof buffer_, got);
        if (read == posixWait::ReadResult::bytes) {
            setg(buffer_, buffer_, buffer_ + got);
            return traits_type::to_int_type(*gptr());
        }
        // Nothing typed yet, on a descriptor that does not wait by itself: the
        // game waits, and leaves the descriptor's flags as it found them.
        if (read == posixWait::ReadResult::interrupted ||
            (read == posixWait::ReadResult::nothingYet &&
             posixWait::waitReadable(fd_, -1) == posixWait::WaitResult::ready))
            continue;
        (read == posixWait::ReadResult::end ? ended_ : failed_) = true;
    }
    setg(buffer_, buffer_, buffer_);
    return traits_type::eof();
}

bool InputBuffer::forgetTheEnd()
{
    if (!forgettable_ || !ended_)
        return false;
    ended_ = false;
    return true;
}

void InputBuffer::giveBackUnread()
{
    // A terminal cannot seek anyway.
    if (source_ != nullptr || gptr() == egptr())
        return;
    if (::lseek(fd_, gptr() - egptr(), SEEK_CUR) >= 0)
        setg(buffer_, buffer_, buffer_);
}
