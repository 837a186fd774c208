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
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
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
    };
    struct Character {
        const char* name;
        int index;
    };
    static const Character characters[] = {
        {"erase", VERASE}, {"kill", VKILL}, {"werase", VWERASE}, {"lnext", VLNEXT}, {"rprnt", VREPRINT},
        {"eof", VEOF},     {"eol", VEOL},   {"eol2", VEOL2},     {"intr", VINTR},   {"quit", VQUIT},
        {"susp", VSUSP},   {"start", VSTART}, {"stop", VSTOP},   {"discard", VDISCARD},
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

class TerminalLineMode : public testing::TestWithParam<LineCase> {};

TEST_P(TerminalLineMode, GameReadsTheLineAsTheTerminalsOwnMode)
{
    const LineCase& c = GetParam();
    if (gbkLocale(c) && gbkLocaleDir().empty()) {
        // The game tells GBK by the locale's name, but its GBK cases run in
        // the locale itself, as a player's would.
        if (std::getenv("TAVRELIN_TERMINAL_CHECK_REQUIRED") != nullptr)
            FAIL() << "no GBK locale: the build makes one with localedef (Debian: locales)";
        GTEST_SKIP() << "no GBK locale here (the build makes one with localedef): the check against the "
                        "terminal's own mode is skipped";
    }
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
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, TerminalLineMode, testing::ValuesIn(lineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

} // namespace
