// The line filter: a small state machine over the escape sequences that keys put in a typed line.
#include "line_filter.h"

namespace {

constexpr unsigned char escape = 0x1B;

bool isPrintable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }
bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

} // namespace

// Whether the byte is read; the state moves on either way.
bool LineFilter::keeps(unsigned char byte)
{
    if (state_ != State::ground && !isPrintable(byte))
        state_ = State::ground; // the sequence so far is left out; the byte stands on its own
    switch (state_) {
    case State::ground:
        if (byte != escape)
            return true;
        state_ = State::escape;
        return false;
    case State::escape:
        state_ = byte == '[' ? State::csiStart : byte == 'O' ? State::oneMore : State::ground;
        return false;
    case State::csiStart:
        if (byte == '[') {
            state_ = State::oneMore;
            return false;
        }
        state_ = State::csi;
        [[fallthrough]];
    case State::csi:
        if (isFinalByte(byte)) // else a parameter or intermediate byte, the rest of printable ASCII
            state_ = State::ground;
        return false;
    case State::oneMore: state_ = State::ground; return false;
    }
    return true;
}

std::size_t LineFilter::filter(char* bytes, std::size_t size)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (keeps(static_cast<unsigned char>(bytes[i])))
            bytes[kept++] = bytes[i];
    }
    return kept;
}
