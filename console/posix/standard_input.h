// Standard input's buffer: reads that outlast signals, or the keyboard's lines as the game reads them.
#pragma once

#include <cstddef>
#include <iostream>
#include <streambuf>

#include "console/standard_stream.h"

// Reads a file descriptor with read(): a read cut short by a signal is read
// again, so that a signal at a prompt is never taken for the end of input,
// and one that finds nothing yet on a descriptor left non-blocking by another
// program waits for it (with select), for the same reason. Bytes a read
// brings that the game has not taken yet stay for its later reads. The end of
// input (a read that gives nothing) ends every read after it, until it is
// forgotten where it can be; a read that fails is final.
class InputBuffer : public std::streambuf {
public:
    explicit InputBuffer(int fd) : fd_(fd) {}

    // Where standard input is the keyboard's terminal, the game reads its
    // lines itself: `source` reads one into the room it is given and says
    // how long it is, 0 at the end of input, -1 when reading failed. From a
    // pipe or a file every byte counts, as read.
    using LineSource = long (*)(char* into, std::size_t room);
    void readLinesWith(LineSource source) { source_ = source; }

    // From now on an end of input can be forgotten: for a terminal, where
    // Ctrl+D ends one read and the player may type on after it. From a pipe
    // or a file the end is final.
    void letTheEndBeForgotten() { forgettable_ = true; }
    // Forgets an end of input met, so that the next read waits for more;
    // true if there was one to forget.
    bool forgetTheEnd();

    // Bytes read ahead and not taken go back to a file, as the C library
    // gives them back at exit, so that a script reading on after the game
    // finds them; a pipe or a terminal keeps them.
    void giveBackUnread();

protected:
    int_type underflow() override;

private:
    int fd_;
    LineSource source_ = nullptr;
    bool forgettable_ = false;
    bool ended_ = false;  // a read gave nothing: the end of input
    bool failed_ = false; // a read failed (a terminal hung up): no more reads
    char buffer_[4096];   // a whole line, as much as a terminal holds
};

// Standard input through an input buffer from attach() on, and back to what
// it was at release() or at the latest when this goes.
using StandardInput = StandardStream<InputBuffer, &InputBuffer::giveBackUnread>;
