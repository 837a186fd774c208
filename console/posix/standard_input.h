// Standard input's buffer: reads that outlast signals, and typed lines without the keys that edit them.
#pragma once

#include <cstddef>
#include <iostream>
#include <streambuf>

#include "console/line_filter.h"

// Reads a file descriptor with read(): a read cut short by a signal is read
// again, so that a signal at a prompt is never taken for the end of input.
// Bytes a read brings that the game has not taken yet stay for its later
// reads. The end of input (a read that gives nothing, or fails) is final.
class InputBuffer : public std::streambuf {
public:
    explicit InputBuffer(int fd) : fd_(fd) {}

    // From now on escape sequences typed into a line are left out of it: for
    // a terminal in its own line mode. Bytes from a pipe or a file all count.
    void leaveOutKeys() { filtering_ = true; }

    // Bytes read ahead and not taken go back to a file, as the C library
    // gives them back at exit, so that a script reading on after the game
    // finds them; a pipe or a terminal keeps them.
    void giveBackUnread();

protected:
    int_type underflow() override;

private:
    int fd_;
    bool filtering_ = false;
    bool ended_ = false;
    LineFilter filter_;
    char buffer_[4096]; // a whole line, as much as a terminal holds
};

// Standard input through an input buffer from attach() on, and back to what
// it was at release() or at the latest when this goes.
class StandardInput {
public:
    explicit StandardInput(int fd) : buffer_(fd) {}
    ~StandardInput() { release(); }
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    void attach()
    {
        if (previous_ == nullptr)
            previous_ = std::cin.rdbuf(&buffer_);
    }

    void release()
    {
        if (previous_ == nullptr)
            return;
        buffer_.giveBackUnread();
        std::cin.rdbuf(previous_);
        previous_ = nullptr;
    }

    InputBuffer& buffer() { return buffer_; }

private:
    InputBuffer buffer_;
    std::streambuf* previous_ = nullptr;
};
