// The key decoder: what key each escape sequence that the grammar reads is.
#include "key_decoder.h"

#include <string_view>

#include "cursor_report.h"

namespace {

void pushPair(KeyQueue& out, int prefix, int code) { out.push(DecodedKey{prefix, code}); }

void pushKey(KeyQueue& out, int code) { out.push(DecodedKey{DecodedKey::noPrefix, code}); }

void pushUnnamed(KeyQueue& out) { pushPair(out, keycode::prefixFunction, keycode::unnamed); }

// The final byte of ESC [ x (no parameters) and of ESC O x.
bool pushLetterKey(unsigned char final, KeyQueue& out)
{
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
bool pushTildeKey(std::string_view number, KeyQueue& out)
{
    struct TildeKey {
        std::string_view number;
        int prefix;
        int code;
    };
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
        if (number == key.number) {
            pushPair(out, key.prefix, key.code);
            return true;
        }
    }
    return false;
}

// ESC O x: F1 to F4 on P to S, or an arrow, Home or End.
bool pushSingleShiftKey(unsigned char last, KeyQueue& out)
{
    if (last >= 'P' && last <= 'S') {
        pushPair(out, keycode::prefixFunction, keycode::f1 + (last - 'P'));
        return true;
    }
    return pushLetterKey(last, out);
}

// ESC [ [ x: the Linux console's F1 to F5 on A to E.
bool pushLinuxConsoleKey(unsigned char last, KeyQueue& out)
{
    if (last < 'A' || last > 'E')
        return false;
    pushPair(out, keycode::prefixFunction, keycode::f1 + (last - 'A'));
    return true;
}

// A cursor position report: the terminal's answer, or a modified F3.
bool pushCursorReport(const EscapeSequence& sequence, KeyQueue& out)
{
    const CursorReport report = cursorReportIn(sequence);
    if (report.found)
        out.push(DecodedKey{DecodedKey::cursorReport, report.column});
    return report.found;
}

bool pushControlSequenceKey(const EscapeSequence& sequence, KeyQueue& out)
{
    if (!sequence.plain())
        return false; // keys with modifiers in another form, and whatever else a terminal sends
    if (sequence.parameters().empty() && pushLetterKey(sequence.last(), out))
        return true;
    if (sequence.last() == '~')
        return pushTildeKey(sequence.parameters(), out);
    return sequence.last() == 'R' && pushCursorReport(sequence, out);
}

// The key a whole sequence is; an unnamed one for a sequence that names none.
void pushSequenceKey(const EscapeSequence& sequence, KeyQueue& out)
{
    bool named = false;
    switch (sequence.shape()) {
    case EscapeSequence::Shape::controlSequence: named = pushControlSequenceKey(sequence, out); break;
    case EscapeSequence::Shape::singleShift: named = pushSingleShiftKey(sequence.last(), out); break;
    case EscapeSequence::Shape::linuxConsole: named = pushLinuxConsoleKey(sequence.last(), out); break;
    case EscapeSequence::Shape::escapeAndByte: break; // Alt with a key
    }
    if (!named)
        pushUnnamed(out);
}

// What a sequence cut short was: a lone Esc is the Esc key.
void pushCutKey(EscapeGrammar::Cut cut, KeyQueue& out)
{
    if (cut == EscapeGrammar::Cut::loneEscape)
        pushKey(out, keycode::escape);
    else if (cut == EscapeGrammar::Cut::unfinished)
        pushUnnamed(out);
}

} // namespace

void KeyQueue::push(DecodedKey key)
{
    if (count_ == capacity)
        return; // cannot happen: the reader drains the queue before feeding more
    keys_[(head_ + count_) % capacity] = key;
    ++count_;
}

DecodedKey KeyQueue::pop()
{
    const DecodedKey key = keys_[head_];
    head_ = (head_ + 1) % capacity;
    --count_;
    return key;
}

void KeyDecoder::feed(unsigned char byte, KeyQueue& out)
{
    const EscapeGrammar::Step step = grammar_.feed(byte);
    pushCutKey(step.cut, out);
    if (step.part == EscapeGrammar::Part::plain)
        pushKey(out, byte);
    else if (step.part == EscapeGrammar::Part::ends)
        pushSequenceKey(grammar_.sequence(), out);
}

void KeyDecoder::timeout(KeyQueue& out) { pushCutKey(grammar_.finish(), out); }
