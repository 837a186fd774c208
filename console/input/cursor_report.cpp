// The cursor position report: which sequences are one, and finding the first among the bytes.
#include "cursor_report.h"

#include "escape_grammar.h"

namespace {

// Reads one to four digits from `at` on; false when there are none or more.
bool readNumber(std::string_view text, std::size_t& at, int& value)
{
    const std::size_t begin = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (at - begin == 4)
            return false;
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return at > begin;
}

} // namespace

CursorReport cursorReportIn(const EscapeSequence& sequence)
{
    // Intermediate bytes do not show up in parameters(), so plain() is what keeps ESC [ 1 ; 2
    // space R from passing for a report.
    if (sequence.shape() != EscapeSequence::Shape::controlSequence || sequence.last() != 'R' || !sequence.plain())
        return {};
    const std::string_view parameters = sequence.parameters();
    std::size_t at = 0;
    CursorReport report;
    if (!readNumber(parameters, at, report.row) || at == parameters.size() || parameters[at] != ';')
        return {};
    ++at;
    // The column must use up the parameters: 12;40 gives row 12 and column 40, while 12;40;1 is
    // refused, and the row already read is dropped with the local report.
    if (!readNumber(parameters, at, report.column) || at != parameters.size())
        return {};
    report.found = true;
    return report;
}

CursorReport findCursorReport(const unsigned char* bytes, std::size_t size)
{
    EscapeGrammar grammar;
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const EscapeGrammar::Part part = grammar.feed(bytes[i]).part;
        // An ESC that cuts a sequence short also counts as a beginning, so start always belongs to
        // the sequence that ends next.
        if (part == EscapeGrammar::Part::begins)
            start = i;
        if (part != EscapeGrammar::Part::ends)
            continue;
        CursorReport report = cursorReportIn(grammar.sequence());
        if (report.found) {
            report.start = start;
            report.length = i + 1 - start;
            return report;
        }
    }
    // A report whose R is not among the bytes yet ends up here too, as not found.
    return {};
}
