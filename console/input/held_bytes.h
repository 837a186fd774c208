// Key bytes read from the keyboard but not decoded yet: a small queue that can also take bytes back in front.
#pragma once

#include <cstddef>

// Bytes come in at the back (a read straight into the free room, or one at a
// time) and go out at the front; bytes read too early (key presses that came
// with an answer the game was waiting for) go back in front of the rest. A
// fixed room, so that holding never allocates: what does not fit is dropped,
// as the kernel drops what a full terminal cannot hold.
class HeldBytes {
public:
    // All that the kernel holds for a terminal (4 KiB), and what may go back
    // in front of it: a read into the free room leaves frontRoom bytes over.
    // What goes back is what the width question read while it waited: the
    // answer (ESC [ 9999 ; 9999 R at most, 12 bytes) and the few keys a
    // player can type in its 100 ms, in room for 64.
    static constexpr std::size_t frontRoom = 64;
    static constexpr std::size_t capacity = 4096 + frontRoom;

    bool empty() const { return start_ == end_; }
    std::size_t size() const { return end_ - start_; }
    // The held bytes, oldest first; good until the next change.
    const unsigned char* data() const { return bytes_ + start_; }
    unsigned char front() const { return bytes_[start_]; }

    // The oldest byte, taken out; the queue must not be empty.
    unsigned char take() { return bytes_[start_++]; }

    // One byte at the back; dropped when the room is full.
    void hold(unsigned char byte);

    // Bytes in front of those held, as if they had not been read yet. Where
    // the room is short, the newest held bytes make way; of more bytes than
    // the whole room, the first capacity are kept.
    void holdInFront(const unsigned char* bytes, std::size_t count);

    // Takes out `length` bytes from `from` on (counted from the oldest).
    void remove(std::size_t from, std::size_t length);

    // A read straight into the room, for when nothing is held: where it
    // goes, how much it may take (all but frontRoom), then how much it took.
    unsigned char* readSpace();
    static constexpr std::size_t readRoom() { return capacity - frontRoom; }
    void haveRead(std::size_t count);

private:
    unsigned char bytes_[capacity];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};
