// Fuzzes the line editor with whatever a keyboard might type at a prompt, under any mode's rules.
// Properties: a line never holds more than its room and its end, and only an
// ended line ends in its end; with controls shown as ^X, nothing shown is a
// control but the line end, the erase's back and blank, a tab and the bell, so
// no typed escape sequence ever reaches the screen; without literal-next no
// ESC is ever in a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fuzzer/FuzzedDataProvider.h>

#include "console/input/line_editor.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

int character(FuzzedDataProvider& data)
{
    const int c = data.ConsumeIntegralInRange<int>(-1, 255);
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    LineRules rules;
    if (data.ConsumeBool()) {
        rules.erase = character(data);
        rules.kill = character(data);
        rules.wordErase = character(data);
        rules.literalNext = character(data);
        rules.endOfFile = character(data);
        rules.endOfLine = character(data);
        rules.interrupt = character(data);
        rules.suspend = character(data);
        rules.echo = data.ConsumeBool();
        rules.echoErase = data.ConsumeBool();
        rules.echoKillErase = data.ConsumeBool();
        rules.crToNewline = data.ConsumeBool();
        rules.flushOnSignal = data.ConsumeBool();
        rules.extended = data.ConsumeBool();
    }
    rules.echoControl = true;
    rules.text = static_cast<TextEncoding>(data.ConsumeIntegralInRange<int>(0, 2));
    const bool literals = rules.extended && rules.literalNext >= 0;

    LineEditor editor(rules);
    while (data.remaining_bytes() > 0) {
        const auto byte = data.ConsumeIntegral<unsigned char>();
        const bool shown = data.ConsumeBool() && data.ConsumeBool();
        const LineEditor::Outcome outcome = editor.feed(byte, shown);
        if (data.ConsumeBool() && editor.pending())
            editor.timeout();
        const std::string& line = editor.line();
        check(line.size() <= LineEditor::room + 1);
        if (outcome == LineEditor::Outcome::more)
            check(line.size() <= LineEditor::room);
        if (!literals)
            check(line.find('\x1b') == std::string::npos);
        for (unsigned char c : editor.echo())
            check(c >= 0x20 || c == '\r' || c == '\n' || c == '\b' || c == '\t' || c == '\a');
        editor.echoShown();
        if (outcome != LineEditor::Outcome::more && outcome != LineEditor::Outcome::cursorReport)
            editor.clear();
    }
    return 0;
}
