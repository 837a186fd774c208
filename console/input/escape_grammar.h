// The grammar of what a terminal sends: escape sequences among plain bytes, read one byte at a time.
#pragma once

#include <cstddef>
#include <string_view>

// One escape sequence, read to its end. Terminals send four shapes for keys
// and for their answers (the shapes of ECMA-48):
//   ESC [ parameters intermediates final   a control sequence: parameter bytes 0x30 to 0x3F,
//                                          intermediate bytes 0x20 to 0x2F, a final byte 0x40 to 0x7E
//   ESC [ [ byte                           the Linux console's F1 to F5
//   ESC O byte                             SS3: the application keypad's keys, F1 to F4
//   ESC byte                               Alt with a key
// where `byte` is any printable ASCII byte (0x20 to 0x7E); right after a lone
// ESC, a [ or an O begins one of the longer shapes instead.
class EscapeSequence {
public:
    enum class Shape : unsigned char { controlSequence, linuxConsole, singleShift, escapeAndByte };

    Shape shape() const { return shape_; }
    // The final byte, or the one byte after ESC O, ESC [ [ or ESC.
    unsigned char last() const { return last_; }
    // A control sequence's parameter bytes, as they came; none for the other shapes.
    std::string_view parameters() const { return {parameters_, parameterCount_}; }
    // No intermediate bytes and every parameter byte kept: the shape of every
    // key and every answer that the game names. A sequence that is not plain
    // is some other key's.
    bool plain() const { return plain_; }

private:
    friend class EscapeGrammar;

    Shape shape_ = Shape::escapeAndByte;
    unsigned char last_ = 0;
    // Longer than any parameters a key or an answer has (9999;9999 at most);
    // longer ones are only known not to be plain.
    char parameters_[16] = {};
    std::size_t parameterCount_ = 0;
    bool plain_ = true;
};

// Reads input a byte at a time, in whatever pieces it comes, and says what
// each byte is: plain (outside any sequence), or the beginning, a middle or
// the end of an escape sequence. Only printable ASCII can continue a
// sequence: any other byte (a control, a line end, a byte of a non-ASCII
// character, another ESC) cuts the sequence under way short and is then read
// as if none had been under way; so every ESC begins a sequence.
//
// The grammar decides where sequences begin and end, and nothing else: what a
// sequence means (a key, an answer) is for its reader to say.
class EscapeGrammar {
public:
    // How a sequence that did not reach its end ended.
    enum class Cut : unsigned char {
        none,
        loneEscape, // an ESC that nothing followed: the Esc key
        unfinished, // a sequence begun and not ended
    };
    // What a byte is.
    enum class Part : unsigned char {
        plain,     // outside any sequence
        begins,    // an ESC
        continues, // inside a sequence that goes on
        ends,      // the last byte of sequence()
    };
    // What one byte did: first what it cut short, if anything, then what it is.
    struct Step {
        Cut cut;
        Part part;
    };

    Step feed(unsigned char byte);
    // The input stopped here (the wait for more ran out, or it ended): what
    // was under way ends unfinished.
    Cut finish();
    // True while a sequence has begun and not ended.
    bool pending() const { return state_ != State::ground; }
    // The sequence that the last byte whose part was `ends` ended; good until
    // the next sequence begins.
    const EscapeSequence& sequence() const { return sequence_; }

private:
    enum class State : unsigned char { ground, escape, controlStart, control, oneMore };

    Cut cutShort();
    Part read(unsigned char byte);
    Part end(EscapeSequence::Shape shape, unsigned char last);

    State state_ = State::ground;
    EscapeSequence sequence_;
};
