// The line editor: the terminal's own line mode's editing and echo, done by the game over the bytes typed.
#include "line_editor.h"

#include <vector>

#include "console/utf8.h"
#include "cursor_report.h"

namespace {

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Characters an East Asian terminal draws two columns wide: the CJK blocks,
// Hangul, the full-width forms.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Letters and digits by the terminal's own classes, which read a byte from
// 0x80 up as Latin-1 (a UTF-8 character by its lead byte): its letters from
// 0xC0 up, bar the signs 0xD7 and 0xF7; the rest marks that end a word.
bool latinAlphanumeric(unsigned char byte)
{
    const unsigned folded = byte | 0x20u;
    if (byte >= 0x80)
        return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
    return (folded >= 'a' && folded <= 'z') || (byte >= '0' && byte <= '9');
}

// A GBK character is a word's whatever it is: the terminal's classes know
// none of its letters from its marks.
bool inAWord(unsigned char lead, std::size_t size, TextEncoding text)
{
    return lead == '_' || latinAlphanumeric(lead) || (size > 1 && text == TextEncoding::gbk);
}

// A capital as the terminal's lowercasing reads it: Latin-1's too where the
// line's bytes are single characters; within a multibyte text, ASCII's only,
// since a lead byte changed would make another character, or none.
unsigned char lowered(unsigned char byte, TextEncoding text)
{
    if (byte >= 'A' && byte <= 'Z')
        return static_cast<unsigned char>(byte + 0x20);
    if (text == TextEncoding::other && byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
        return static_cast<unsigned char>(byte + 0x20);
    return byte;
}

// The length of the character that starts at `at`.
std::size_t characterLength(const std::string& line, std::size_t at, TextEncoding text)
{
    const auto lead = static_cast<unsigned char>(line[at]);
    if (lead < 0x80 || text == TextEncoding::other)
        return 1;
    if (text == TextEncoding::gbk) {
        if (lead == 0xFF || at + 1 >= line.size())
            return 1;
        const auto trail = static_cast<unsigned char>(line[at + 1]);
        return trail >= 0x40 && trail != 0x7F && trail != 0xFF ? 2 : 1;
    }
    char32_t c = 0;
    const std::size_t length =
        decodeUtf8(reinterpret_cast<const unsigned char*>(line.data()) + at, line.size() - at, c);
    return length == 0 ? 1 : length;
}

} // namespace

LineEditor::LineEditor(const LineRules& rules) : rules_(rules)
{
    line_.reserve(room + 1);
    // The echo of one key, shown before the next is fed: a few bytes, more
    // only for a reprint or a rub-out of a long line, which may grow it.
    echo_.reserve(64);
}

LineEditor::Outcome LineEditor::feed(unsigned char byte, bool shown)
{
    if (rules_.lowercase && rules_.extended)
        byte = lowered(byte, rules_.text);
    // The byte after literal-next is the line's whatever it is, an Esc too.
    if (literal_) {
        literal_ = false;
        return insert(byte, shown);
    }
    const EscapeGrammar::Step step = grammar_.feed(byte);
    if (step.part == EscapeGrammar::Part::plain)
        return feedPlain(byte, shown);
    if (step.part == EscapeGrammar::Part::ends) {
        const CursorReport report = cursorReportIn(grammar_.sequence());
        if (report.found) {
            value_ = report.column;
            return Outcome::cursorReport;
        }
    }
    return Outcome::more;
}

void LineEditor::timeout() { (void)grammar_.finish(); }

LineEditor::Outcome LineEditor::feedPlain(unsigned char byte, bool shown)
{
    const LineRules& r = rules_;
    // Flow control typed in the game's key mode, which lets it through: in
    // the terminal's own mode it never reaches a line.
    if (byte == r.start || byte == r.stop)
        return Outcome::more;
    const bool signalKey =
        byte == r.interrupt || byte == r.quit || byte == r.suspend || (r.extended && byte == r.delayedSuspend);
    if (r.signals && signalKey) {
        if (!shown)
            show(byte);
        // A flushed line stays on the screen: the next one begins after it.
        passOver(r.flushOnSignal ? 0 : line_.size(), shownColumns(byte));
        if (r.flushOnSignal) {
            line_.clear();
            erasing_ = false;
        }
        value_ = byte == r.interrupt ? interrupt : byte == r.quit ? quit : suspend;
        return Outcome::signal;
    }
    if ((r.signals && byte == r.status) || (r.extended && byte == r.discard))
        return Outcome::more;
    if (byte == '\r') {
        if (r.ignoreCr)
            return Outcome::more;
        if (r.crToNewline)
            byte = '\n';
    } else if (byte == '\n' && r.newlineToCr) {
        byte = '\r';
    }
    // Not in lines: each byte is read as it comes, as the terminal's own mode
    // would give it, translated but not edited.
    if (!r.canonical)
        return endLine(byte, shown);
    if (byte == r.erase) {
        eraseCharacter(shown);
        return Outcome::more;
    }
    if (byte == r.kill) {
        killLine(byte, shown);
        return Outcome::more;
    }
    if (r.extended) {
        if (byte == r.wordErase) {
            eraseWord(shown);
            return Outcome::more;
        }
        if (byte == r.literalNext) {
            literal_ = true;
            if (!shown && r.echo) {
                finishErasing();
                if (r.echoControl)
                    echo_ += "^\b"; // the next character takes its place
            }
            return Outcome::more;
        }
        if (byte == r.reprint && (r.echo || r.reprintSilent)) {
            if (!shown && r.echo) {
                finishErasing();
                show(byte);
                showNewline();
                if (r.crlf)
                    beginAt(0);
                for (unsigned char c : line_)
                    show(c);
            }
            return Outcome::more;
        }
    }
    if (byte == '\n' || byte == r.endOfLine || (byte == r.endOfLine2 && (r.extended || r.endOfLine2Always)))
        return endLine(byte, shown);
    if (byte == r.endOfFile) {
        column_ = echoEndColumn();
        beginAt(column_);
        return line_.empty() ? Outcome::endOfInput : Outcome::handOver;
    }
    return insert(byte, shown);
}

LineEditor::Outcome LineEditor::insert(unsigned char byte, bool shown)
{
    if (line_.size() >= room) {
        if (!shown && rules_.echo && rules_.bellWhenFull)
            echo_ += '\a';
        return Outcome::more;
    }
    // As the terminal's own mode has it, a line's columns count from where its
    // first character is shown: after what else was shown since it began.
    if (line_.empty()) {
        startColumn_ += extra_;
        extra_ = 0;
    }
    line_ += static_cast<char>(byte);
    // Parity marking doubles the byte 0xFF in the line, shown once.
    if (byte == 0xFF && rules_.markParity && line_.size() < room)
        line_ += static_cast<char>(byte);
    if (!shown && rules_.echo) {
        finishErasing();
        show(byte);
    }
    return Outcome::more;
}

LineEditor::Outcome LineEditor::endLine(unsigned char byte, bool shown)
{
    // The column where the screen's next line begins, for the next line read.
    column_ = echoEndColumn();
    if (byte != '\n')
        column_ += shownColumns(byte);
    line_ += static_cast<char>(byte); // room keeps a byte for the end
    if (byte == 0xFF && rules_.markParity && line_.size() <= room)
        line_ += static_cast<char>(byte);
    if (byte == '\n') {
        if (rules_.echo || rules_.echoNewline) {
            if (!shown)
                showNewline();
            if (rules_.crlf)
                column_ = 0;
        }
    } else if (!shown) {
        show(byte);
    }
    erasing_ = false; // the terminal closes no \ at a line end
    beginAt(column_);
    return Outcome::line;
}

void LineEditor::show(unsigned char byte)
{
    if (!rules_.echo)
        return;
    if (rules_.echoControl && isControl(byte) && byte != '\t') {
        echo_ += '^';
        echo_ += static_cast<char>(byte ^ 0x40);
    } else if (byte == '\n') {
        showNewline();
    } else {
        echo_ += static_cast<char>(byte);
    }
}

void LineEditor::showRaw(char byte) { echo_ += byte; }

void LineEditor::showNewline() { echo_ += rules_.crlf ? "\r\n" : "\n"; }

// The columns a byte shown alone takes: a control's ^X two, a control sent
// as it is none.
int LineEditor::shownColumns(unsigned char byte) const
{
    if (!rules_.echo)
        return 0;
    if (isControl(byte))
        return rules_.echoControl && byte != '\t' ? 2 : 0;
    return 1;
}

// The line's characters from `from` to the end stay on the screen though the
// line no longer holds them (taken without a rub-out), and `columns` more
// were shown after them.
void LineEditor::passOver(std::size_t from, int columns)
{
    if (!rules_.echo)
        return;
    extra_ += columnsBefore(line_.size()) - columnsBefore(from) + columns;
}

// The erased characters shown under echoPrint end with a / before anything
// else is shown.
void LineEditor::finishErasing()
{
    if (!erasing_)
        return;
    erasing_ = false;
    showRaw('/');
    ++extra_;
}

// Under echoPrint, the characters from `from` to the end, last first, after
// the \ that opens them; the / once the line is empty.
void LineEditor::showErased(std::size_t from)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = from; at < line_.size(); at += characterLength(line_, at, rules_.text))
        starts.push_back(at);
    if (!erasing_) {
        showRaw('\\');
        erasing_ = true;
        ++extra_;
    }
    // What is taken stays on the screen, and is shown once more.
    const int taken = columnsBefore(line_.size()) - columnsBefore(from);
    extra_ += 2 * taken;
    std::size_t end = line_.size();
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        show(static_cast<unsigned char>(line_[*start]));
        for (std::size_t at = *start + 1; at < end; ++at)
            showRaw(line_[at]);
        end = *start;
    }
    line_.resize(from);
    if (line_.empty())
        finishErasing();
}

std::size_t LineEditor::lastCharacterStart() const
{
    std::size_t at = 0;
    for (std::size_t next = 0; next < line_.size(); next += characterLength(line_, next, rules_.text))
        at = next;
    return at;
}

int LineEditor::columnsOf(std::size_t at, std::size_t size, int column) const
{
    const auto lead = static_cast<unsigned char>(line_[at]);
    if (size == 1) {
        if (lead == '\t')
            return 8 - column % 8;
        if (isControl(lead))
            return rules_.echoControl ? 2 : 0;
        return 1;
    }
    if (rules_.text == TextEncoding::gbk)
        return 2;
    char32_t c = 0;
    (void)decodeUtf8(reinterpret_cast<const unsigned char*>(line_.data()) + at, size, c);
    return isWide(c) ? 2 : 1;
}

// The screen column after the line's echo: where it began, its characters'
// columns and what else was shown since, where anything is shown.
int LineEditor::echoEndColumn() const
{
    return startColumn_ + (rules_.echo ? columnsBefore(line_.size()) + extra_ : 0);
}

// The columns the line's first `end` bytes take on the screen.
int LineEditor::columnsBefore(std::size_t end) const
{
    int column = startColumn_;
    for (std::size_t at = 0; at < end;) {
        const std::size_t size = characterLength(line_, at, rules_.text);
        column += columnsOf(at, size, column);
        at += size;
    }
    return column - startColumn_;
}

// Rubs out the characters from `from` to the end, as an erase shows it:
// back, blank, back, a column at a time (a tab only back). The columns are
// the screen's, counted from the one where the line began.
void LineEditor::rubOut(std::size_t from)
{
    if (rules_.echoPrint) {
        showErased(from);
        return;
    }
    struct Character {
        int columns;
        bool tab;
    };
    std::vector<Character> shownOnes;
    int column = startColumn_;
    for (std::size_t at = 0; at < line_.size();) {
        const std::size_t size = characterLength(line_, at, rules_.text);
        const int columns = columnsOf(at, size, column);
        if (at >= from)
            shownOnes.push_back({columns, line_[at] == '\t'});
        column += columns;
        at += size;
    }
    for (auto c = shownOnes.rbegin(); c != shownOnes.rend(); ++c)
        for (int i = 0; i < c->columns; ++i)
            echo_ += c->tab ? "\b" : "\b \b";
    line_.resize(from);
}

void LineEditor::eraseCharacter(bool shown)
{
    if (line_.empty())
        return;
    const std::size_t start = lastCharacterStart();
    if (shown || !rules_.echo) {
        line_.resize(start);
    } else if (rules_.echoErase || rules_.echoPrint) {
        rubOut(start);
    } else {
        show(static_cast<unsigned char>(rules_.erase));
        passOver(start, shownColumns(static_cast<unsigned char>(rules_.erase)));
        line_.resize(start);
    }
}

// A word: the blanks and marks before it, then its letters, digits and
// underscores.
void LineEditor::eraseWord(bool shown)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < line_.size(); at += characterLength(line_, at, rules_.text))
        starts.push_back(at);
    std::size_t from = line_.size();
    bool seenWord = false;
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        const std::size_t size = characterLength(line_, *start, rules_.text);
        if (inAWord(static_cast<unsigned char>(line_[*start]), size, rules_.text))
            seenWord = true;
        else if (seenWord)
            break;
        from = *start;
    }
    if (shown || !rules_.echo)
        line_.resize(from);
    else
        rubOut(from);
}

void LineEditor::killLine(unsigned char byte, bool shown)
{
    if (line_.empty())
        return;
    if (shown || !rules_.echo) {
        line_.clear();
    } else if (!rules_.echoKill || !rules_.echoKillErase || !rules_.echoErase) {
        finishErasing();
        show(byte);
        passOver(0, shownColumns(byte));
        if (rules_.echoKill) {
            showNewline();
            if (rules_.crlf)
                beginAt(0);
        }
        line_.clear();
    } else {
        rubOut(0);
    }
}
