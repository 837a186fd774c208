// The keyboard's held bytes: a fixed room, oldest first, with a way back in front.
#include "held_bytes.h"

#include <algorithm>
#include <cstring>

void HeldBytes::hold(unsigned char byte)
{
    // The back is reached, but bytes taken from the front left room there: the rest slides down to
    // use it. The two ranges may overlap, hence memmove.
    if (end_ == capacity && start_ > 0) {
        std::memmove(bytes_, bytes_ + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    if (end_ < capacity)
        bytes_[end_++] = byte;
}

void HeldBytes::holdInFront(const unsigned char* bytes, std::size_t count)
{
    count = std::min(count, capacity);
    if (count > start_) {
        // With 4096 bytes held from 10 on and 100 to put in front, 4060 of the 4160 places remain,
        // so the newest 36 go.
        const std::size_t kept = std::min(end_ - start_, capacity - count);
        std::memmove(bytes_ + count, bytes_ + start_, kept);
        start_ = count;
        end_ = count + kept;
    }
    start_ -= count;
    if (count > 0)
        std::memcpy(bytes_ + start_, bytes, count);
}

void HeldBytes::remove(std::size_t from, std::size_t length)
{
    // from is limited first, so that size() - from cannot wrap below zero.
    from = std::min(from, size());
    length = std::min(length, size() - from);
    unsigned char* at = bytes_ + start_ + from;
    std::memmove(at, at + length, size() - from - length);
    end_ -= length;
}

unsigned char* HeldBytes::readSpace()
{
    start_ = end_ = 0;
    return bytes_;
}

void HeldBytes::haveRead(std::size_t count) { end_ = std::min(count, readRoom()); }
