// The output converter: the game's characters, both widths, pieces and bad bytes.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/terminal_text.h"
#include "model/board.h"
#include "support/columns.h"
#include "support/gbk_text.h"

namespace {

struct CharacterCase {
    const char* gbk;
    const char* wide;
    const char* narrow;
};

class ConvertsCharacter : public testing::TestWithParam<CharacterCase> {};

TEST_P(ConvertsCharacter, ForBothWidths)
{
    EXPECT_EQ(gbkToUtf8(GetParam().gbk, AmbiguousWidth::wide), GetParam().wide);
    EXPECT_EQ(gbkToUtf8(GetParam().gbk, AmbiguousWidth::narrow), GetParam().narrow);
}

INSTANTIATE_TEST_SUITE_P(
    GameCharacters, ConvertsCharacter,
    testing::Values(CharacterCase{"\xA1\xA1", "\u3000", "\u3000"}, // the gap stays wide everywhere
                    CharacterCase{"\xA2\xB1", "⒈", " 1"}, CharacterCase{"\xA2\xB9", "⒐", " 9"},
                    CharacterCase{"\xA2\xBA", "⒑", "10"}, CharacterCase{"\xA2\xBF", "⒖", "15"},
                    CharacterCase{"\xA9\xA4", "─", "──"}, CharacterCase{"\xA9\xA6", "│", "│ "},
                    CharacterCase{"\xA9\xB0", "┌", "┌─"}, CharacterCase{"\xA9\xB4", "┐", "┐ "},
                    CharacterCase{"\xA9\xB8", "└", "└─"}, CharacterCase{"\xA9\xBC", "┘", "┘ "},
                    CharacterCase{"\xA9\xC0", "├", "├─"}, CharacterCase{"\xA9\xC8", "┤", "┤ "},
                    CharacterCase{"\xA9\xD0", "┬", "┬─"}, CharacterCase{"\xA9\xD8", "┴", "┴─"},
                    CharacterCase{"\xA9\xE0", "┼", "┼─"}, CharacterCase{"\xA3\xA8Y/N\xA3\xA9", "（Y/N）", "（Y/N）"},
                    CharacterCase{"\xC4\xFA\xD3\xAE\xC1\xCB,", "您赢了,", "您赢了,"},
                    CharacterCase{"step:12\n\x1b[H", "step:12\n\x1b[H", "step:12\n\x1b[H"}));

TEST(TerminalText, ACharacterSplitAcrossWritesComesOutWhole)
{
    const std::string gbk = "\xA9\xB0\xA9\xA4 \xB0\xB4\xBC\xFC:i \xA2\xBA";
    const std::string whole = gbkToUtf8(gbk, AmbiguousWidth::narrow);
    for (std::size_t cut = 0; cut <= gbk.size(); ++cut) {
        TerminalText converter;
        std::string out;
        converter.convert(gbk.data(), cut, out);
        converter.convert(gbk.data() + cut, gbk.size() - cut, out);
        converter.finish(out);
        EXPECT_EQ(out, whole) << "cut after byte " << cut;
    }
    TerminalText byteByByte;
    std::string out;
    for (char byte : gbk)
        byteByByte.convert(&byte, 1, out);
    EXPECT_EQ(out, whole);
}

TEST(TerminalText, BadBytesBecomeReplacementsAndTheTextGoesOn)
{
    const struct {
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"a\x80z", "a\uFFFDz"},          {"a\xFFz", "a\uFFFDz"},
        {"\xA1\n", "\uFFFD\n"},          // a lead byte followed by a line end
        {"\x81\x7F", "\uFFFD\x7F"},      // 0x7F is no trail byte
        {"end\xB0", "end\uFFFD"},        // the text ends inside a character
        {"\xB0\xB0\xB0", "\u978D\uFFFD"}, // 鞍, then a lead left over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.gbk));
        EXPECT_EQ(gbkToUtf8(c.gbk, AmbiguousWidth::wide), c.utf8);
    }
}

// Which well-formed pairs name no character is the system's to say (code page
// 936 on Windows maps most of them to private-use characters).
TEST(TerminalText, PairsTheSystemDoesNotKnowBecomeReplacements)
{
    std::string unknown;
    for (int lead = 0x81; lead <= 0xFE && unknown.empty(); ++lead)
        for (int trail = 0x40; trail <= 0xFE && unknown.empty(); ++trail)
            if (trail != 0x7F && lookUpGbkCharacter(static_cast<unsigned char>(lead),
                                                    static_cast<unsigned char>(trail)) == notGbk)
                unknown = {static_cast<char>(lead), static_cast<char>(trail)};
    if (unknown.empty())
        GTEST_SKIP() << "this system names every well-formed pair";
    EXPECT_EQ(gbkToUtf8(unknown + "ok", AmbiguousWidth::wide), "\uFFFDok");
    EXPECT_EQ(gbkToUtf8(unknown + "\xA1\xA1", AmbiguousWidth::narrow), "\uFFFD\u3000");
}

TEST(TerminalText, TheBoardKeepsItsColumnsOnEitherTerminal)
{
    Board board;
    board.deal(3);
    std::ostringstream gbk;
    board.draw(gbk);
    for (const auto& [width, columns] : {std::pair{AmbiguousWidth::narrow, 1}, std::pair{AmbiguousWidth::wide, 2}}) {
        std::istringstream lines(gbkToUtf8(gbk.str(), width));
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_EQ(strokeColumns(line, columns), (std::vector<int>{21, 25, 29, 33, 37})) << line;
        EXPECT_EQ(count, 9);
    }
}

// On a GBK terminal that draws the frame one column wide: the same fillers and
// digits as in UTF-8, written in GBK; everything else exactly as stored.
TEST(TerminalText, NarrowGbkKeepsTheStoredBytesAndFitsOnlyTheFrameAndNumerals)
{
    const struct {
        const char* gbk;
        const char* shown;
    } cases[] = {
        {"\xA9\xB0", "\xA9\xB0\xA9\xA4"}, // ┌ and a line on to the right
        {"\xA9\xA4", "\xA9\xA4\xA9\xA4"}, // ─
        {"\xA9\xA6", "\xA9\xA6 "},         // │ and a blank
        {"\xA9\xBC", "\xA9\xBC "},         // ┘
        {"\xA2\xB1", " 1"},                  // ⒈
        {"\xA2\xBF", "15"},                  // ⒖
        {"\xA1\xA1", "\xA1\xA1"},           // the gap: two columns everywhere
        {"\xB0\xB4ok", "\xB0\xB4ok"},       // 按
        {"\x80\xFF", "\x80\xFF"},           // stray bytes pass as they are
        {"\xB0", "\xB0"},                    // a lead byte at the very end too
        {"\xB0\x30", "\xB0\x30"},           // and one without its partner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.gbk)));
        TerminalText converter(TerminalEncoding::gbk);
        converter.setWidth(AmbiguousWidth::narrow);
        std::string out;
        converter.convert(c.gbk, std::string(c.gbk).size(), out);
        converter.finish(out);
        EXPECT_EQ(out, c.shown);
    }
}

TEST(TerminalText, NarrowGbkBoardKeepsItsColumns)
{
    Board board;
    std::ostringstream gbk;
    board.draw(gbk);
    TerminalText converter(TerminalEncoding::gbk);
    converter.setWidth(AmbiguousWidth::narrow);
    std::string narrow;
    converter.convert(gbk.str().data(), gbk.str().size(), narrow);
    // Read back as UTF-8 at one column per frame character: strokes where a
    // GBK console has them.
    std::istringstream lines(gbkToUtf8(narrow, AmbiguousWidth::wide));
    std::string line;
    int row = 0;
    for (; std::getline(lines, line); ++row)
        EXPECT_EQ(strokeColumns(line, 1), (std::vector<int>{21, 25, 29, 33, 37})) << "line " << row + 1;
    EXPECT_EQ(row, 9);
}

} // namespace
