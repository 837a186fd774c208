// A standard stream through a buffer of the game's own for as long as the game holds it.
#pragma once

#include <ios>
#include <streambuf>
#include <utility>

// `stream` goes through a `Buffer` from attach() on, and back to the buffer
// it had at release() or at the latest when this goes; `letGo` is the
// buffer's last word before (what is pending goes out, what was read ahead
// goes back). Attaching twice, or releasing twice, changes nothing.
template <typename Buffer, void (Buffer::*letGo)()>
class StandardStream {
public:
    template <typename... Arguments>
    explicit StandardStream(std::ios& stream, Arguments&&... arguments)
        : stream_(stream), buffer_(std::forward<Arguments>(arguments)...)
    {}
    ~StandardStream() { release(); }
    StandardStream(const StandardStream&) = delete;
    StandardStream& operator=(const StandardStream&) = delete;

    void attach()
    {
        if (previous_ == nullptr)
            previous_ = stream_.rdbuf(&buffer_);
    }

    void release()
    {
        if (previous_ == nullptr)
            return;
        (buffer_.*letGo)();
        stream_.rdbuf(previous_);
        previous_ = nullptr;
    }

    Buffer& buffer() { return buffer_; }

private:
    std::ios& stream_;
    Buffer buffer_;
    std::streambuf* previous_ = nullptr;
};
