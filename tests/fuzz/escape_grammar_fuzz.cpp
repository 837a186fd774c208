// Fuzzes the escape grammar with whatever a terminal might send.
// Properties: every ESC begins a sequence and nothing else does; a sequence
// goes on and ends only on printable ASCII and is cut short only by another
// byte, or by the input's end; a lone ESC is a sequence of the ESC alone; and
// every sequence read whole gives back exactly its bytes (for a control
// sequence that is not plain: the bytes' shape, and the parameters kept).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/input/escape_grammar.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr char escape = '\x1b';

bool isPrintable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

// The bytes of a sequence (from its ESC through its last byte) against what the grammar made of them.
void checkSequence(std::string_view bytes, const EscapeSequence& sequence)
{
    const auto last = static_cast<char>(sequence.last());
    check(bytes.size() >= 2 && bytes.front() == escape && bytes.back() == last);
    switch (sequence.shape()) {
    case EscapeSequence::Shape::escapeAndByte:
        check(bytes.size() == 2 && last != '[' && last != 'O' && sequence.plain() && sequence.parameters().empty());
        return;
    case EscapeSequence::Shape::singleShift:
        check(bytes == std::string("\x1bO") + last && sequence.plain() && sequence.parameters().empty());
        return;
    case EscapeSequence::Shape::linuxConsole:
        check(bytes == std::string("\x1b[[") + last && sequence.plain() && sequence.parameters().empty());
        return;
    case EscapeSequence::Shape::controlSequence: break;
    }
    check(bytes.size() >= 3 && bytes[1] == '[' && last >= 0x40);
    const std::string_view middle = bytes.substr(2, bytes.size() - 3);
    check(!(middle.empty() && last == '['));
    std::string parameters;
    bool intermediates = false;
    for (const char byte : middle) {
        check(byte >= 0x20 && byte <= 0x3F);
        if (byte >= 0x30)
            parameters += byte;
        else
            intermediates = true;
    }
    if (sequence.plain()) {
        check(!intermediates && sequence.parameters() == parameters);
    } else {
        check(intermediates || parameters.size() > sequence.parameters().size());
        check(parameters.compare(0, sequence.parameters().size(), sequence.parameters()) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    EscapeGrammar grammar;
    bool inSequence = false;
    std::size_t start = 0; // where the sequence under way began
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = data[i];
        const EscapeGrammar::Step step = grammar.feed(byte);
        check((step.cut != EscapeGrammar::Cut::none) == (inSequence && !isPrintable(byte)));
        if (step.cut == EscapeGrammar::Cut::loneEscape)
            check(start + 1 == i);
        if (step.cut != EscapeGrammar::Cut::none)
            inSequence = false;
        switch (step.part) {
        case EscapeGrammar::Part::plain: check(!inSequence && byte != escape); break;
        case EscapeGrammar::Part::begins:
            check(!inSequence && byte == escape);
            inSequence = true;
            start = i;
            break;
        case EscapeGrammar::Part::continues: check(inSequence && isPrintable(byte)); break;
        case EscapeGrammar::Part::ends:
            check(inSequence && isPrintable(byte));
            checkSequence(input.substr(start, i + 1 - start), grammar.sequence());
            inSequence = false;
            break;
        }
        check(grammar.pending() == inSequence);
    }
    const EscapeGrammar::Cut cut = grammar.finish();
    check((cut != EscapeGrammar::Cut::none) == inSequence);
    check((cut == EscapeGrammar::Cut::loneEscape) == (inSequence && start + 1 == size));
    check(!grammar.pending());
    return 0;
}
