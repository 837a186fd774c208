// The key decoder: a small state machine over the bytes of ECMA-48 key sequences.
#include "key_decoder.h"

#include <cstring>

#include "cursor_report.h"

namespace {

// Prefix and code travel in one DecodedKey, so a special key takes a single queue slot and its two
// halves cannot be parted by a full queue.
void pushPair(KeyQueue& out, int prefix, int code) { out.push(DecodedKey{prefix, code}); }

void pushKey(KeyQueue& out, int code) { out.push(DecodedKey{DecodedKey::noPrefix, code}); }

void pushUnnamed(KeyQueue& out) { pushPair(out, keycode::prefixFunction, keycode::unnamed); }

// The final byte of ESC [ x, ESC O x and ESC [ [ x when no parameter precedes it.
bool pushLetterKey(unsigned char final, KeyQueue& out)
{
    // Returning false means nothing was pushed, so the caller must still try another reading or
    // push the unnamed key itself.
    switch (final) {
    case 'A': pushPair(out, keycode::prefixExtended, keycode::up); return true;
    case 'B': pushPair(out, keycode::prefixExtended, keycode::down); return true;
    case 'C': pushPair(out, keycode::prefixExtended, keycode::right); return true;
    case 'D': pushPair(out, keycode::prefixExtended, keycode::left); return true;
    case 'H': pushPair(out, keycode::prefixExtended, keycode::home); return true;
    case 'F': pushPair(out, keycode::prefixExtended, keycode::end); return true;
    default: return false;
    }
}

// ESC [ n ~ as xterm and the Linux console send it.
bool pushTildeKey(const char* params, KeyQueue& out)
{
    struct TildeKey {
        const char* number;
        int prefix;
        int code;
    };
    // The F1 to F10 entries rely on consecutive codes from keycode::f1: "20" gives f1 + 8. The
    // numbers skip 16 and 22, which therefore match nothing here.
    static constexpr TildeKey keys[] = {
        {"1", keycode::prefixExtended, keycode::home},    {"7", keycode::prefixExtended, keycode::home},
        {"4", keycode::prefixExtended, keycode::end},     {"8", keycode::prefixExtended, keycode::end},
        {"2", keycode::prefixExtended, keycode::insert},  {"3", keycode::prefixExtended, keycode::del},
        {"5", keycode::prefixExtended, keycode::pageUp},  {"6", keycode::prefixExtended, keycode::pageDown},
        {"11", keycode::prefixFunction, keycode::f1 + 0}, {"12", keycode::prefixFunction, keycode::f1 + 1},
        {"13", keycode::prefixFunction, keycode::f1 + 2}, {"14", keycode::prefixFunction, keycode::f1 + 3},
        {"15", keycode::prefixFunction, keycode::f1 + 4}, {"17", keycode::prefixFunction, keycode::f1 + 5},
        {"18", keycode::prefixFunction, keycode::f1 + 6}, {"19", keycode::prefixFunction, keycode::f1 + 7},
        {"20", keycode::prefixFunction, keycode::f1 + 8}, {"21", keycode::prefixFunction, keycode::f1 + 9},
        {"23", keycode::prefixExtended, keycode::f11},    {"24", keycode::prefixExtended, keycode::f12},
    };
    for (const TildeKey& key : keys) {
        // The whole parameter text must match, so "3" is Delete, while "3;5" (a modifier added)
        // matches no entry and ends up unnamed.
        if (std::strcmp(params, key.number) == 0) {
            pushPair(out, key.prefix, key.code);
            return true;
        }
    }
    return false;
}

// The three ranges are disjoint and together cover 0x20 to 0x7E. Control bytes, 0x7F and bytes
// from 0x80 up fall in none of them, which is what makes feedCsi abandon a sequence.
bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameterByte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }

} // namespace

void KeyQueue::push(DecodedKey key)
{
    if (count_ == capacity)
        return; // cannot happen: the reader drains the queue before feeding more
    // A ring: the oldest key sits at head_ and the count_ keys wrap past the end of the array.
    // With head_ on the last slot and one key waiting, the next goes to slot 0.
    keys_[(head_ + count_) % capacity] = key;
    ++count_;
}

// Takes the oldest key. The queue must hold one: count_ is lowered without a check.
DecodedKey KeyQueue::pop()
{
    const DecodedKey key = keys_[head_];
    head_ = (head_ + 1) % capacity;
    --count_;
    return key;
}

// One byte gives no key while a sequence is under way, and at most two: when it breaks a sequence
// off, what came before it and then the byte itself.
void KeyDecoder::feed(unsigned char byte, KeyQueue& out)
{
    switch (state_) {
    case State::ground: feedGround(byte, out); return;
    case State::escape: feedEscape(byte, out); return;
    case State::csi: feedCsi(byte, out); return;
    case State::ss3: feedSs3(byte, out); return;
    case State::linuxFunction: feedLinuxFunction(byte, out); return;
    }
}

void KeyDecoder::feedEscape(unsigned char byte, KeyQueue& out)
{
    // `[` and `O` are printable too, so they must be tested before the Alt range below.
    if (byte == '[') {
        state_ = State::csi;
        // The only place these are reset; without it, parameters of an earlier sequence would leak
        // into this one.
        paramLength_ = 0;
        oddSequence_ = false;
    } else if (byte == 'O') {
        state_ = State::ss3;
    } else if (byte == keycode::escape) {
        pushKey(out, keycode::escape); // the first Esc stood alone; the second may begin a sequence
    } else if (byte >= 0x20 && byte <= 0x7E) {
        pushUnnamed(out); // Alt with a printable key
        state_ = State::ground;
    } else {
        // A control byte or one from 0x7F up starts no sequence: Esc then Enter (0x0D) gives both
        // keys, in that order.
        pushKey(out, keycode::escape);
        state_ = State::ground;
        feedGround(byte, out);
    }
}

void KeyDecoder::feedCsi(unsigned char byte, KeyQueue& out)
{
    // `[` is also in the final byte range, so this test comes first; after a parameter or an
    // intermediate byte it ends the sequence instead.
    if (byte == '[' && paramLength_ == 0 && !oddSequence_) {
        state_ = State::linuxFunction; // the Linux console's F1 to F5: ESC [ [ A to E
    } else if (isParameterByte(byte)) {
        // One place stays free for the terminator finishCsi writes. A sequence too long is still
        // read to its final byte, so that its tail does not come out as typed keys.
        if (paramLength_ + 1 < sizeof params_)
            params_[paramLength_++] = static_cast<char>(byte);
        else
            oddSequence_ = true;
    } else if (isIntermediateByte(byte)) {
        oddSequence_ = true;
    } else if (isFinalByte(byte)) {
        finishCsi(byte, out);
    } else {
        abandon(byte, out);
    }
}

void KeyDecoder::feedSs3(unsigned char byte, KeyQueue& out)
{
    if (!isFinalByte(byte)) {
        abandon(byte, out);
        return;
    }
    state_ = State::ground;
    if (byte >= 'P' && byte <= 'S')
        pushPair(out, keycode::prefixFunction, keycode::f1 + (byte - 'P'));
    else if (!pushLetterKey(byte, out))
        pushUnnamed(out);
}

void KeyDecoder::feedLinuxFunction(unsigned char byte, KeyQueue& out)
{
    if (!isFinalByte(byte)) {
        abandon(byte, out);
        return;
    }
    state_ = State::ground;
    // Letters mean function keys here, not arrows: ESC [ [ C gives f1 + 2, where ESC [ C gives
    // Right.
    if (byte >= 'A' && byte <= 'E')
        pushPair(out, keycode::prefixFunction, keycode::f1 + (byte - 'A'));
    else
        pushUnnamed(out);
}

void KeyDecoder::timeout(KeyQueue& out)
{
    // Esc with nothing after it is the Esc key; a sequence cut short, such as ESC [ 1, becomes one
    // unnamed key. In the ground state nothing is pushed.
    if (state_ == State::escape)
        pushKey(out, keycode::escape);
    else if (state_ != State::ground)
        pushUnnamed(out);
    state_ = State::ground;
}

void KeyDecoder::feedGround(unsigned char byte, KeyQueue& out)
{
    if (byte == keycode::escape)
        state_ = State::escape;
    else
        pushKey(out, byte);
}

void KeyDecoder::finishCsi(unsigned char final, KeyQueue& out)
{
    state_ = State::ground;
    params_[paramLength_] = '\0';
    if (oddSequence_) {
        pushUnnamed(out);
        return;
    }
    // The first reading that succeeds pushes the key and stops the rest, so a sequence gives
    // exactly one. ESC [ 1 ; 5 A has parameters, so the letter is not consulted and it comes out
    // unnamed.
    const bool known = (paramLength_ == 0 && pushLetterKey(final, out)) ||
        (final == '~' && pushTildeKey(params_, out)) || (final == 'R' && pushCursorReport(out));
    if (!known)
        pushUnnamed(out);
}

bool KeyDecoder::pushCursorReport(KeyQueue& out) const
{
    // Rebuilds the sequence from its parameters, as findCursorReport reads whole sequences:
    // "12;40" makes 2 + 5 + 1 = 8 bytes. The report must span all of them.
    unsigned char sequence[sizeof params_ + 3] = {0x1B, '['};
    std::memcpy(sequence + 2, params_, paramLength_);
    sequence[paramLength_ + 2] = 'R';
    const std::size_t length = paramLength_ + 3;
    const CursorReport report = findCursorReport(sequence, length);
    if (!report.found || report.start != 0 || report.length != length)
        return false;
    out.push(DecodedKey{DecodedKey::cursorReport, report.column});
    return true;
}

void KeyDecoder::abandon(unsigned char byte, KeyQueue& out)
{
    // A byte that cannot belong to the sequence: the sequence ends as an
    // unnamed key and the byte is read as if nothing had come before it.
    pushUnnamed(out);
    // The state is reset before the byte is read again, because an Esc here makes feedGround open
    // a new sequence, which a later reset would lose.
    state_ = State::ground;
    feedGround(byte, out);
}
