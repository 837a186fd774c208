// The prompts' lines read the game's way against the terminal's own line mode, on two pseudo-terminals alike.
//
// Each case is typed on two new pseudo-terminals with the same settings,
// locale and prompt. On one the line is read the game's way (a program that
// reads standard input through the console as the flow does, and says each
// byte it got); on the other a reader leaves it to the terminal's own mode
// and says what each read() returned. Compared: the bytes shown from the
// prompt to the line's end, and what the reads gave, byte for byte. Each case
// holds what this terminal (Linux) does, so that a kernel that behaves
// otherwise fails as "the terminal changed", not as a fault of the game; where
// the game differs on purpose, the case says why and what the game does.
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "display/screen_texts.h"
#include "e2e_support.h"
#include "pty/pty_game.h"
#include "support/gbk_text.h"

namespace {

// stty's words over a new pseudo-terminal's mode: flags ("echoprt",
// "-icrnl") and editing characters ("eol !", "erase ^H", "eol2 undef").
termios modeWith(const std::string& settings)
{
    termios mode{};
    {
        int master = -1, side = -1;
        if (::openpty(&master, &side, nullptr, nullptr, nullptr) != 0)
            ADD_FAILURE() << "openpty";
        ::tcgetattr(side, &mode);
        ::close(side);
        ::close(master);
    }
    struct Flag {
        const char* name;
        tcflag_t termios::*field;
        tcflag_t bit;
    };
    static const Flag flags[] = {
        {"echo", &termios::c_lflag, ECHO},       {"echoe", &termios::c_lflag, ECHOE},
        {"echok", &termios::c_lflag, ECHOK},     {"echoke", &termios::c_lflag, ECHOKE},
        {"echoctl", &termios::c_lflag, ECHOCTL}, {"echoprt", &termios::c_lflag, ECHOPRT},
        {"echonl", &termios::c_lflag, ECHONL},   {"noflsh", &termios::c_lflag, NOFLSH},
        {"iexten", &termios::c_lflag, IEXTEN},   {"isig", &termios::c_lflag, ISIG},
        {"icrnl", &termios::c_iflag, ICRNL},     {"inlcr", &termios::c_iflag, INLCR},
        {"igncr", &termios::c_iflag, IGNCR},     {"iuclc", &termios::c_iflag, IUCLC},
        {"iutf8", &termios::c_iflag, IUTF8},     {"ixon", &termios::c_iflag, IXON},
        {"imaxbel", &termios::c_iflag, IMAXBEL}, {"parmrk", &termios::c_iflag, PARMRK},
        {"opost", &termios::c_oflag, OPOST},
    };
    struct Character {
        const char* name;
        int index;
    };
    static const Character characters[] = {
        {"erase", VERASE}, {"kill", VKILL},   {"werase", VWERASE}, {"lnext", VLNEXT},     {"rprnt", VREPRINT},
        {"eof", VEOF},     {"eol", VEOL},     {"eol2", VEOL2},     {"intr", VINTR},       {"quit", VQUIT},
        {"susp", VSUSP},   {"start", VSTART}, {"stop", VSTOP},     {"discard", VDISCARD},
    };
    std::istringstream words(settings);
    for (std::string word; words >> word;) {
        const bool off = word[0] == '-';
        const std::string name = off ? word.substr(1) : word;
        bool known = false;
        for (const Flag& flag : flags) {
            if (name != flag.name)
                continue;
            known = true;
            if (off)
                mode.*flag.field &= ~flag.bit;
            else
                mode.*flag.field |= flag.bit;
        }
        for (const Character& character : characters) {
            if (name != character.name)
                continue;
            known = true;
            std::string value;
            words >> value;
            const auto c = static_cast<unsigned char>(value.size() == 2 && value[0] == '^'
                                                          ? (value[1] == '?' ? 0x7F : value[1] & 0x1F)
                                                          : value == "undef" ? _POSIX_VDISABLE
                                                                             : value[0]);
            mode.c_cc[character.index] = c;
        }
        if (!known)
            ADD_FAILURE() << "no such setting here: " << word;
    }
    return mode;
}

// The game's texts that a line read follows, as stored.
enum class Prompt { start, win, next, end };

std::string storedPrompt(Prompt prompt)
{
    switch (prompt) {
    case Prompt::start: return screen::startPrompt;
    case Prompt::win: return screen::winQuestion;
    case Prompt::next: return screen::nextGamePrompt;
    case Prompt::end: break;
    }
    return ""; // the reads at the end: where the answer's line left the cursor, the first column
}

struct LineCase {
    const char* name;
    const char* locale; // C, C.UTF-8 or zh_CN.GBK
    const char* settings;
    Prompt prompt;
    std::string typed;
    int reads; // how many reads the line (or lines) take
    // What the terminal's own mode shows from the prompt on, and what its
    // reads give, each read's bytes then "|" ("<eof>|" at the end of input).
    std::string shown;
    std::string lines;
    // Where the game differs on purpose: why, and what it shows and gives
    // instead (a line the same as the terminal's where left empty).
    const char* heldBecause = nullptr;
    std::string gameShows = {};
    std::string gameLines = {};
    // Where what the terminal shows depends on timing (a signal key flushes
    // the output still on its way), only the lines are compared.
    bool showingTimed = false;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

bool utf8Locale(const LineCase& c) { return std::string(c.locale) == "C.UTF-8"; }
bool gbkLocale(const LineCase& c) { return std::string(c.locale) == "zh_CN.GBK"; }

// A string as a C++ literal, for the messages.
std::string literal(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x\"\"", c);
            out += hex;
        }
    }
    return out + "\"";
}

// The locale made in the build tree, where the build could make it.
std::string gbkLocaleDir()
{
    const std::string folder = TAVRELIN_LOCALE_DIR;
    return std::ifstream(folder + "/zh_CN.GBK/LC_CTYPE").good() ? folder : std::string();
}

// Reads until `needle` has come, raw, at or after `from`.
bool waitForRaw(PtyGame& game, const std::string& needle, std::size_t from)
{
    while (game.raw().find(needle, from) == std::string::npos)
        if (!game.readSome(5000))
            return false;
    return true;
}

struct Seen {
    std::string shown; // from the prompt's end to the reader's end
    std::string lines;
};

Seen readOn(const LineCase& c, bool theGamesWay)
{
    const termios mode = modeWith(c.settings);
    PtyGame::Options options;
    options.binary = TAVRELIN_LINE_READER_BINARY;
    const std::string stored = storedPrompt(c.prompt);
    const std::string onScreen = utf8Locale(c) ? gbkToUtf8(stored) : stored;
    options.arguments = {theGamesWay ? "game" : "terminal", theGamesWay ? stored : onScreen, std::to_string(c.reads)};
    options.environment = {std::string("LC_ALL=") + c.locale, "TERM=xterm"};
    if (gbkLocale(c))
        options.environment.push_back("LOCPATH=" + gbkLocaleDir());
    options.mode = &mode;
    options.recordToPipe = true;
    PtyGame reader(options);
    Seen seen;
    if (!reader.waitFor(onScreen) ||
        !(theGamesWay ? waitUntilEditingALine(reader) : waitUntilTheTerminalReadsALine(reader))) {
        ADD_FAILURE() << (theGamesWay ? "the game's way" : "the terminal's way") << ": no line read after the prompt";
        return seen;
    }
    const std::size_t from = reader.raw().find(onScreen) + onScreen.size();
    reader.send(c.typed);
    seen.lines = reader.readRecord();
    if (!reader.waitFor("<done>", from))
        ADD_FAILURE() << "the reader did not finish";
    const std::string& raw = reader.raw();
    seen.shown = raw.substr(from, raw.find("<done>", from) - from);
    return seen;
}

// What a case needs that this machine lacks: a pseudo-terminal; for a GBK
// case, the GBK locale (the game tells GBK by the locale's name, but its GBK
// cases run in the locale itself, as a player's would). Empty: nothing.
std::string lackedFor(const LineCase& c)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return "no pseudo-terminal here";
    ::close(master);
    if (gbkLocale(c) && gbkLocaleDir().empty())
        return "no GBK locale here (the build makes one with localedef; Debian: locales)";
    return {};
}

// Where the case cannot run: skipped, saying why; a failure where the
// environment says the check is required (./check).
#define SKIP_OR_FAIL_WITHOUT_WHAT_IT_NEEDS(c)                                                                          \
    do {                                                                                                               \
        const std::string lacked = lackedFor(c);                                                                       \
        if (!lacked.empty() && std::getenv("TAVRELIN_TERMINAL_CHECK_REQUIRED") != nullptr)                             \
            FAIL() << lacked << ": the check against the terminal's own line mode cannot run";                         \
        if (!lacked.empty())                                                                                           \
            GTEST_SKIP() << lacked << ": the check against the terminal's own line mode is skipped";                   \
    } while (false)

class TerminalLineMode : public testing::TestWithParam<LineCase> {};

TEST_P(TerminalLineMode, GameReadsTheLineAsTheTerminalsOwnMode)
{
    const LineCase& c = GetParam();
    SKIP_OR_FAIL_WITHOUT_WHAT_IT_NEEDS(c);
    const Seen terminal = readOn(c, false);
    if (!c.showingTimed) {
        EXPECT_EQ(terminal.shown, c.shown) << "the terminal changed: it shows " << literal(terminal.shown);
    }
    EXPECT_EQ(terminal.lines, c.lines) << "the terminal changed: its reads give " << literal(terminal.lines);
    const Seen game = readOn(c, true);
    const std::string& shows = c.heldBecause != nullptr && !c.gameShows.empty() ? c.gameShows : c.shown;
    const std::string& gives = c.heldBecause != nullptr && !c.gameLines.empty() ? c.gameLines : c.lines;
    if (!c.showingTimed) {
        EXPECT_EQ(game.shown, shows) << "the game shows " << literal(game.shown)
                                     << (c.heldBecause != nullptr ? std::string(" (held: ") + c.heldBecause + ")" : "");
    }
    EXPECT_EQ(game.lines, gives) << "the game's reads give " << literal(game.lines);
}

// clang-format off
const LineCase lineCases[] = {
    {"plainLine", "C", "", Prompt::win, "y\r", 1, "y\r\n", "y\n|"},
    {"tabEraseAfterTheQuestion", "C", "", Prompt::win, "ab\t\x7fn\r", 1, "ab\t\b\b\b\b\b\b\bn\r\n", "abn\n|"},
    {"tabEraseGbk", "zh_CN.GBK", "", Prompt::win, "\t\x7fn\r", 1, "\t\bn\r\n", "n\n|"},
    {"tabEraseUtf8", "C.UTF-8", "iutf8", Prompt::start, "ab\t\x7f\r", 1, "ab\t\b\b\b\r\n", "ab\n|",
     "the terminal counts a UTF-8 character one column, the prompt's wide ones too; the game rubs the tab out by the screen's columns",
     "ab\t\b\r\n", "ab\n|"},
    {"tabEraseNextGamePrompt", "C", "", Prompt::next, "a\tb\x7f\x7f\x7fy\r", 1, "a\tb\b \b\b\b \by\r\n", "y\n|"},
    {"tabEraseNextGamePromptGbk", "zh_CN.GBK", "", Prompt::next, "\t\x7f\x7fy\r", 1, "\t\b\by\r\n", "y\n|"},
    {"tabEraseStartPrompt", "C", "", Prompt::start, "\t\x7f\r", 1, "\t\b\b\b\r\n", "\n|"},
    {"tabEraseAtTheEnd", "C", "", Prompt::end, "n\r\tx\x7f\x7f\r", 2, "n\r\n\tx\b \b\b\b\b\b\b\b\b\b\r\n", "n\n|\n|"},
    {"killAcrossATab", "C", "", Prompt::win, "a\tb\x15y\r", 1, "a\tb\b \b\b\b\b\b\b\b\b\b\b \by\r\n", "y\n|"},
    {"wordEraseAcrossATabGbk", "zh_CN.GBK", "", Prompt::next, "a\tb c\x17\x17\x17y\r", 1, "a\tb c\b \b\b \b\b \b\b\b \by\r\n", "y\n|"},
    {"echoprt", "C", "echoprt", Prompt::win, "abc\x7f\x7fx\r", 1, "abc\\cb/x\r\n", "ax\n|"},
    {"echoprtToTheStart", "C", "echoprt", Prompt::win, "ab\x7f\x7fy\r", 1, "ab\\ba/y\r\n", "y\n|"},
    {"echoprtKill", "C", "echoprt", Prompt::win, "abc\x15y\r", 1, "abc\\cba/y\r\n", "y\n|"},
    {"echoprtWordErase", "C", "echoprt", Prompt::win, "ab cd\x17y\r", 1, "ab cd\\dc/y\r\n", "ab y\n|"},
    {"echoprtUtf8", "C.UTF-8", "iutf8 echoprt", Prompt::win, "a\xc3\xa9\x7f\x7fy\r", 1, "a\xc3\xa9\\\xc3\xa9" "a/y\r\n", "y\n|"},
    {"echoprtThenReprint", "C", "echoprt", Prompt::win, "ab\x7f\x12x\r", 1, "ab\\b/^R\r\nax\r\n", "ax\n|"},
    {"echoprtTab", "C", "echoprt", Prompt::win, "ab\tc\x7f\x7f\r", 1, "ab\tc\\c\t\r\n", "ab\n|"},
    {"echoprtOpenAtALineEnd", "C", "echoprt", Prompt::win, "ab\x7f\rc\r", 2, "ab\\b\r\n/c\r\n", "a\n|c\n|",
     "the terminal closes an erase's \\ on the next line, where the game has written its next prompt; the game leaves it open at the line's end",
     "ab\\b\r\nc\r\n", {}},
    {"noEchoe", "C", "-echoe", Prompt::win, "ab\x7fy\r", 1, "ab^?y\r\n", "ay\n|"},
    {"echokWithoutEchoke", "C", "-echoke", Prompt::win, "ab\x15y\r", 1, "ab^U\r\ny\r\n", "y\n|"},
    {"noEchok", "C", "-echok -echoke", Prompt::win, "ab\x15y\r", 1, "ab^Uy\r\n", "y\n|"},
    {"noEchoctl", "C", "-echoctl", Prompt::win, "a\x01" "b\x7f\x7fy\r", 1, "a\x01" "b\b \by\r\n", "ay\n|"},
    {"noEcho", "C", "-echo", Prompt::win, "ab\x7f" "c\r", 1, "", "ac\n|"},
    {"noEchoReprintIsAByte", "C", "-echo", Prompt::win, "ab\x12" "c\r", 1, "", "ab\x12" "c\n|"},
    {"echonl", "C", "-echo echonl", Prompt::win, "ab\r", 1, "\r\n", "ab\n|"},
    {"reprint", "C", "", Prompt::win, "ab\x7f" "c\x12" "d\r", 1, "ab\b \bc^R\r\nacd\r\n", "acd\n|"},
    {"reprintWithoutIexten", "C", "-iexten", Prompt::win, "ab\x12" "c\r", 1, "ab^Rc\r\n", "ab\x12" "c\n|"},
    {"literalLineFeed", "C", "", Prompt::win, "a\x16\nb\x7f\x7f\x7fy\r", 1, "a^\b^Jb\b \b\b \b\b \b\b \by\r\n", "y\n|"},
    {"literalErase", "C", "", Prompt::win, "a\x16\x7f" "b\r", 1, "a^\b^?b\r\n", "a\x7f" "b\n|"},
    {"literalNextWithoutIexten", "C", "-iexten", Prompt::win, "a\x16" "b\r", 1, "a^Vb\r\n", "a\x16" "b\n|"},
    {"wordEraseWithoutIexten", "C", "-iexten", Prompt::win, "ab\x17" "c\r", 1, "ab^Wc\r\n", "ab\x17" "c\n|"},
    {"endOfFileAtTheStart", "C", "", Prompt::win, "\x04", 1, "", "<eof>|"},
    {"endOfFileAfterText", "C", "", Prompt::win, "ab\x04", 1, "ab", "ab|"},
    {"eol", "C", "eol !", Prompt::win, "ab!cd\r", 2, "ab!cd\r\n", "ab!|cd\n|"},
    {"eol2", "C", "eol2 #", Prompt::win, "ab#cd\r", 2, "ab#cd\r\n", "ab#|cd\n|"},
    {"eol2WithoutIexten", "C", "eol2 # -iexten", Prompt::win, "ab#cd\r", 1, "ab#cd\r\n", "ab#cd\n|"},
    {"discardIsAByte", "C", "", Prompt::win, "\x0fy\r", 1, "^Oy\r\n", "\x0fy\n|"},
    {"interruptFirst", "C", "", Prompt::win, "\x03y\r", 1, "^Cy\r\n", "y\n|"},
    {"interruptDropsTheLine", "C", "", Prompt::win, "ab\x03" "cd\r", 1, "^Ccd\r\n", "cd\n|", nullptr, {}, {}, true},
    {"quitNoflsh", "C", "noflsh", Prompt::win, "ab\x1c" "cd\r", 1, "ab^\\cd\r\n", "abcd\n|"},
    {"suspendNoflsh", "C", "noflsh", Prompt::win, "ab\x1a" "cd\r", 1, "ab^Zcd\r\n", "abcd\n|"},
    {"signalKeysWithoutIsig", "C", "-isig", Prompt::win, "a\x03\x1a\x1c" "b\r", 1, "a^C^Z^\\b\r\n", "a\x03\x1a\x1c" "b\n|"},
    {"startAndStop", "C", "", Prompt::win, "a\x13" "b\x11" "c\r", 1, "abc\r\n", "abc\n|"},
    {"startAndStopWithoutIxon", "C", "-ixon", Prompt::win, "a\x13" "b\x11" "c\r", 1, "a^Sb^Qc\r\n", "a\x13" "b\x11" "c\n|"},
    {"literalStopUnderIxon", "C", "", Prompt::win, "a\x16\x13" "b\x11\r", 1, "a^\b^Sb\r\n", "a\x13" "b\n|",
     "the line reads leave flow control to the terminal, which stops the output at Ctrl+S before the game sees it, the literal-next before it or not; the next key is the literal one",
     "a^\bb\r\n", "ab\n|"},
    {"noIcrnl", "C", "-icrnl", Prompt::win, "ab\rcd\n", 1, "ab^Mcd\r\n", "ab\rcd\n|"},
    {"inlcr", "C", "inlcr", Prompt::win, "ab\ncd\x04", 1, "ab^Mcd", "ab\rcd|"},
    {"igncr", "C", "igncr", Prompt::win, "a\rb\n", 1, "ab\r\n", "ab\n|"},
    {"iuclc", "C", "iuclc", Prompt::win, "AbC\r", 1, "abc\r\n", "abc\n|"},
    {"iuclcLatin1", "C", "iuclc", Prompt::win, "\xc9x\r", 1, "\xe9x\r\n", "\xe9x\n|"},
    {"iuclcUtf8", "C.UTF-8", "iutf8 iuclc", Prompt::win, "\xc3\x89X\r", 1, "\xe3\x89x\r\n", "\xe3\x89x\n|",
     "the terminal lowercases a UTF-8 lead byte as a Latin-1 capital, which makes another character; within a multibyte text the game lowercases ASCII only",
     "\xc3\x89x\r\n", "\xc3\x89x\n|"},
    {"iuclcUnderIutf8InTheCLocale", "C", "iutf8 iuclc", Prompt::win, "\xc3\x89X\r", 1, "\xe3\x89x\r\n", "\xe3\x89x\n|",
     "under iutf8 the line's bytes are UTF-8 whatever the locale; the terminal lowercases a lead byte as a Latin-1 capital, the game ASCII only",
     "\xc3\x89x\r\n", "\xc3\x89x\n|"},
    {"iuclcWithoutIexten", "C", "iuclc -iexten", Prompt::win, "AbC\r", 1, "AbC\r\n", "AbC\n|"},
    {"iutf8InTheCLocale", "C", "iutf8", Prompt::win, "a\xc3\xa9\x7fy\r", 1, "a\xc3\xa9\b \by\r\n", "ay\n|"},
    {"utf8LocaleWithoutIutf8", "C.UTF-8", "-iutf8", Prompt::win, "a\xc3\xa9\x7fy\r", 1, "a\xc3\xa9\b \by\r\n", "a\xc3y\n|",
     "in a UTF-8 locale the game erases a character whole, as the screen shows it; the terminal without iutf8 takes one byte and leaves half a character in the line",
     "a\xc3\xa9\b \by\r\n", "ay\n|"},
    {"wideUtf8", "C.UTF-8", "iutf8", Prompt::win, "a\xe4\xb8\xad\x7fy\r", 1, "a\xe4\xb8\xad\b \by\r\n", "ay\n|",
     "the terminal rubs a wide character out by one column; the screen shows it two wide",
     "a\xe4\xb8\xad\b \b\b \by\r\n", "ay\n|"},
    {"gbkCharacter", "zh_CN.GBK", "", Prompt::win, "a\xd6\xd0\x7fy\r", 1, "a\xd6\xd0\b \by\r\n", "a\xd6y\n|",
     "the terminal knows no GBK: it takes one byte and leaves half a character in the line; the game erases the character whole, as the screen shows it",
     "a\xd6\xd0\b \b\b \by\r\n", "ay\n|"},
    {"gbkWordErase", "zh_CN.GBK", "", Prompt::win, "x \xd6\xd0\xce\xc4\x17y\r", 1, "x \xd6\xd0\xce\xc4\b \b\b \b\b \b\b \by\r\n", "x y\n|"},
    {"invalidUtf8", "C.UTF-8", "iutf8", Prompt::win, "a\x80\x7fy\r", 1, "a\x80\b \by\r\n", "y\n|",
     "under iutf8 the terminal takes a stray continuation byte as the end of the character before it and erases both; the game erases the stray byte alone, the one column the screen shows it as",
     "a\x80\b \by\r\n", "ay\n|"},
    {"wordClassesOfPlainBytes", "C", "", Prompt::win, "ab\xa9" "cd\x17y\r", 1, "ab\xa9" "cd\b \b\b \by\r\n", "ab\xa9y\n|"},
    {"latinLettersInAWord", "C", "", Prompt::win, "ab\xe9" "cd\x17y\r", 1, "ab\xe9" "cd\b \b\b \b\b \b\b \b\b \by\r\n", "y\n|"},
    {"parmrk", "C", "parmrk", Prompt::win, "a\xff" "b\r", 1, "a\xff" "b\r\n", "a\xff\xff" "b\n|"},
    {"parmrkErase", "C", "parmrk", Prompt::win, "a\xff\x7fy\r", 1, "a\xff\b \by\r\n", "a\xffy\n|"},
    {"otherEraseAndKill", "C", "erase ^H kill ^X", Prompt::win, "ab\x7f\x08" "c\x18" "d\r", 1, "ab^?\b \b\b \bc\b \b\b \b\b \bd\r\n", "d\n|"},
    {"interruptThenTab", "C", "", Prompt::win, "\x03\t\x7fy\r", 1, "^C\t\b\b\b\b\b\b\by\r\n", "y\n|"},
    {"killWithoutEchokThenTab", "C", "-echok -echoke", Prompt::win, "ab\x15\t\x7fy\r", 1, "ab^U\t\b\b\b\b\by\r\n", "y\n|"},
    {"eraseShownThenWordEraseOfATab", "C", "-echoe", Prompt::win, "a\x7f\t\x17y\r", 1, "a^?\t\b\b\b\b\b\by\r\n", "y\n|"},
    {"eolThenTab", "C", "eol !", Prompt::win, "ab!\t\x7fy\r", 2, "ab!\t\b\b\b\b\b\by\r\n", "ab!|y\n|"},
    {"tabEraseGbkUnderIutf8", "zh_CN.GBK", "iutf8", Prompt::win, "\t\x7fn\r", 1, "\t\b\b\b\b\b\b\bn\r\n", "n\n|",
     "under iutf8 the terminal takes the prompt's GBK bytes from 0x80 to 0xBF for UTF-8 continuations and counts it short; the game rubs the tab out by the screen's columns",
     "\t\bn\r\n", {}},
    {"escapeSequence", "C", "", Prompt::win, "a\x1b[Ab\r", 1, "a^[[Ab\r\n", "a\x1b[Ab\n|",
     "keys that send escape sequences (the arrows and the like) are left out of the line and not shown",
     "ab\r\n", "ab\n|"},
    {"tabEraseWithoutOpost", "C", "-opost", Prompt::win, "a\t\x7fy\r", 1, "a\t\b\b\b\b\b\b\by\n", "ay\n|",
     "without opost the terminal counts no column of what is written, the prompt's neither; the game rubs the tab out by the screen's columns",
     "a\t\b\b\b\b\b\b\b\by\n", {}},
    {"theLimitWithImaxbel", "C", "imaxbel", Prompt::win, std::string(4100, 'a') + "\r", 1, std::string(4100, 'a') + "\r\n", std::string(4095, 'a') + "\n|",
     "a line holds 4,095 bytes and its end; the terminal shows the bytes past them, which the line never gets, and rings no bell; the game shows none of them, with the bell under imaxbel",
     std::string(4095, 'a') + "\a\a\a\a\a\r\n", {}},
    {"theLimitWithoutImaxbel", "C", "-imaxbel", Prompt::win, std::string(4100, 'a') + "\r", 1, std::string(4100, 'a') + "\r\n", std::string(4095, 'a') + "\n|",
     "a line holds 4,095 bytes and its end; the terminal shows the bytes past them, which the line never gets; the game shows none of them",
     std::string(4095, 'a') + "\r\n", {}},




};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, TerminalLineMode, testing::ValuesIn(lineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

const LineCase& caseNamed(const std::string& name)
{
    for (const LineCase& c : lineCases)
        if (name == c.name)
            return c;
    throw std::invalid_argument(name);
}

// The same cases through the game itself, at its own prompts: the start
// prompt, the win question, the next-game prompt and the read at the end
// (after the answer "n", the case's first line). What the game shows from its
// prompt to the line's end is what the table says it shows.
class TheGamesOwnPrompts : public testing::TestWithParam<const char*> {};

TEST_P(TheGamesOwnPrompts, ShowTheLineAsTheTableSays)
{
    const LineCase& c = caseNamed(GetParam());
    SKIP_OR_FAIL_WITHOUT_WHAT_IT_NEEDS(c);
    auto onScreen = [&](const char* stored) { return utf8Locale(c) ? gbkToUtf8(stored) : std::string(stored); };
    const termios mode = modeWith(c.settings);
    PtyGame::Options options = scripted(c.locale);
    if (gbkLocale(c))
        options.environment.push_back("LOCPATH=" + gbkLocaleDir());
    options.mode = &mode;
    PtyGame game(options);
    std::string prompt = onScreen(screen::startPrompt);
    ASSERT_TRUE(game.waitFor(prompt));
    if (c.prompt != Prompt::start) {
        ASSERT_TRUE(waitUntilEditingALine(game));
        game.send("\r");
        if (std::string(c.locale) != "C") {
            ASSERT_TRUE(game.waitFor(cursorQuestion));
            game.send("\x1b[1;3R"); // a terminal that draws the frame two columns wide
        }
        ASSERT_TRUE(game.waitFor(onScreen(screen::inputIndent)));
        ASSERT_TRUE(waitUntilWaitingForAKey(game));
        const std::size_t mark = game.raw().size();
        game.send("j"); // every known deal is one key from solved
        prompt = onScreen(screen::winQuestion);
        ASSERT_TRUE(waitForRaw(game, prompt, mark));
        if (c.prompt == Prompt::next) {
            ASSERT_TRUE(waitUntilEditingALine(game));
            const std::size_t answered = game.raw().size();
            game.send("y\r");
            prompt = onScreen(screen::nextGamePrompt);
            ASSERT_TRUE(waitForRaw(game, prompt, answered));
        }
    }
    ASSERT_TRUE(waitUntilEditingALine(game));
    const std::size_t from = game.raw().rfind(prompt) + prompt.size();
    game.send(c.typed);
    const std::string& shows = c.heldBecause != nullptr && !c.gameShows.empty() ? c.gameShows : c.shown;
    while (game.raw().size() < from + shows.size() && game.readSome(5000)) {}
    EXPECT_EQ(game.raw().substr(from, shows.size()), shows) << "the game shows " << literal(game.raw().substr(from));
}

INSTANTIATE_TEST_SUITE_P(Prompts, TheGamesOwnPrompts,
                         testing::Values("tabEraseStartPrompt", "tabEraseUtf8", "tabEraseAfterTheQuestion",
                                         "tabEraseGbk", "tabEraseNextGamePrompt", "tabEraseNextGamePromptGbk",
                                         "tabEraseAtTheEnd"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
