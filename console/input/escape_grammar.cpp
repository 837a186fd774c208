// The grammar of a terminal's input: a small state machine over the shapes of escape sequences.
#include "escape_grammar.h"

namespace {

constexpr unsigned char escape = 0x1B;

bool isPrintable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }
bool isParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }

} // namespace

EscapeGrammar::Step EscapeGrammar::feed(unsigned char byte)
{
    // This has to come before read(): it puts the state back to ground, so an ESC after ESC [ 1
    // reports unfinished and then begins a sequence of its own.
    const Cut cut = isPrintable(byte) ? Cut::none : cutShort(); // the byte then stands on its own
    return {cut, read(byte)};
}

EscapeGrammar::Cut EscapeGrammar::finish() { return cutShort(); }

// Ends what is under way here, unfinished.
EscapeGrammar::Cut EscapeGrammar::cutShort()
{
    // Kept because the answer depends on the state being left. With nothing under way the answer
    // is none, so a second finish() in a row does no harm.
    const State state = state_;
    state_ = State::ground;
    return state == State::ground ? Cut::none : state == State::escape ? Cut::loneEscape : Cut::unfinished;
}

// A printable byte inside a sequence, or any byte outside one.
EscapeGrammar::Part EscapeGrammar::read(unsigned char byte)
{
    switch (state_) {
    case State::ground:
        if (byte != escape)
            return Part::plain;
        state_ = State::escape;
        return Part::begins;
    case State::escape:
        if (byte == '[') {
            state_ = State::controlStart;
            // sequence_ is reused, and end() leaves these two alone for a control sequence, so
            // what the last one left must be cleared here.
            sequence_.parameterCount_ = 0;
            sequence_.plain_ = true;
            return Part::continues;
        }
        if (byte == 'O') {
            state_ = State::oneMore;
            // oneMore serves both ESC O and ESC [ [, so the shape is noted now and read back when
            // the last byte comes.
            sequence_.shape_ = EscapeSequence::Shape::singleShift;
            return Part::continues;
        }
        return end(EscapeSequence::Shape::escapeAndByte, byte);
    case State::controlStart:
        // Only right after ESC [ does a second [ mean this shape; in ESC [ 1 [ it is the final
        // byte.
        if (byte == '[') {
            state_ = State::oneMore;
            sequence_.shape_ = EscapeSequence::Shape::linuxConsole;
            return Part::continues;
        }
        // This byte is already the first parameter, intermediate or final byte, so it falls
        // through to be read as one.
        state_ = State::control;
        [[fallthrough]];
    case State::control:
        if (isParameterByte(byte)) {
            // From the 17th parameter byte on they are dropped, but the sequence is still read to
            // its final byte, so its tail does not turn into plain bytes.
            if (sequence_.parameterCount_ < sizeof sequence_.parameters_)
                sequence_.parameters_[sequence_.parameterCount_++] = static_cast<char>(byte);
            else
                sequence_.plain_ = false;
            return Part::continues;
        }
        if (isIntermediateByte(byte)) {
            sequence_.plain_ = false;
            return Part::continues;
        }
        return end(EscapeSequence::Shape::controlSequence, byte); // the rest of printable ASCII: a final byte
    case State::oneMore: return end(sequence_.shape_, byte);
    }
    return Part::plain;
}

EscapeGrammar::Part EscapeGrammar::end(EscapeSequence::Shape shape, unsigned char last)
{
    // Without this, ESC O A after ESC [ 5 ~ would still show the parameter 5.
    if (shape != EscapeSequence::Shape::controlSequence) {
        sequence_.parameterCount_ = 0;
        sequence_.plain_ = true;
    }
    sequence_.shape_ = shape;
    sequence_.last_ = last;
    state_ = State::ground;
    return Part::ends;
}
