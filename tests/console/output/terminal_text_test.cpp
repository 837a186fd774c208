// The output converter: the game's characters, both widths, pieces and bad bytes.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/output/stored_gbk.h"
#include "console/output/terminal_text.h"
#include "display/screen_texts.h"
#include "model/board.h"
#include "support/columns.h"
#include "support/gbk_text.h"
#include "support/stored_texts.h"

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

INSTANTIATE_TEST_SUITE_P(GameCharacters, ConvertsCharacter,
                         testing::Values(CharacterCase{"\xA1\xA1", "\u3000", "\u3000"}, // the gap stays wide everywhere
                                         CharacterCase{"\xA2\xB1", "⒈", " 1"}, CharacterCase{"\xA2\xB9", "⒐", " 9"},
                                         CharacterCase{"\xA2\xBA", "⒑", "10"}, CharacterCase{"\xA2\xBF", "⒖", "15"},
                                         // A blank filler shows where the line goes on (below: where it ends).
                                         CharacterCase{"\xA9\xA4", "─", "──"}, CharacterCase{"\xA9\xA6x", "│x", "│ x"},
                                         CharacterCase{"\xA9\xB0", "┌", "┌─"}, CharacterCase{"\xA9\xB4x", "┐x", "┐ x"},
                                         CharacterCase{"\xA9\xB8", "└", "└─"}, CharacterCase{"\xA9\xBCx", "┘x", "┘ x"},
                                         CharacterCase{"\xA9\xC0", "├", "├─"}, CharacterCase{"\xA9\xC8x", "┤x", "┤ x"},
                                         CharacterCase{"\xA9\xD0", "┬", "┬─"}, CharacterCase{"\xA9\xD8", "┴", "┴─"},
                                         CharacterCase{"\xA9\xE0", "┼", "┼─"},
                                         CharacterCase{"\xA3\xA8Y/N\xA3\xA9", "（Y/N）", "（Y/N）"},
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
        {"a\x80z", "a\uFFFDz"},           {"a\xFFz", "a\uFFFDz"},
        {"\xA1\n", "\uFFFD\n"},           // a lead byte followed by a line end
        {"\x81\x7F", "\uFFFD\x7F"},       // 0x7F is no trail byte
        {"end\xB0", "end\uFFFD"},         // the text ends inside a character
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
            if (trail != 0x7F &&
                lookUpGbkCharacter(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)) == notGbk &&
                storedGbkCharacter(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)) == notGbk)
                unknown = {static_cast<char>(lead), static_cast<char>(trail)};
    if (unknown.empty())
        GTEST_SKIP() << "this system names every well-formed pair";
    EXPECT_EQ(gbkToUtf8(unknown + "ok", AmbiguousWidth::wide), "\uFFFDok");
    EXPECT_EQ(gbkToUtf8(unknown + "\xA1\xA1", AmbiguousWidth::narrow), "\uFFFD\u3000");
}

std::string hexOf(unsigned char lead, unsigned char trail)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X", lead, trail);
    return hex;
}

// The game's own table beside the system's conversion (iconv's GBK to UTF-8,
// code page 936 on Windows): every character of every stored text is in it,
// as the system converts it, and it holds nothing else, in order of the codes.
TEST(StoredGbk, HoldsEveryStoredCharacterAsTheSystemConvertsIt)
{
    std::set<unsigned> used;
    for (const std::string& text : storedTexts()) {
        for (const auto& [lead, trail] : doubleByteCharacters(text)) {
            SCOPED_TRACE(hexOf(lead, trail));
            EXPECT_NE(storedGbkCharacter(lead, trail), notGbk);
            EXPECT_EQ(storedGbkCharacter(lead, trail), lookUpGbkCharacter(lead, trail));
            used.insert(static_cast<unsigned>(lead << 8 | trail));
        }
    }
    ASSERT_EQ(storedGbkCharacterCount, used.size());
    std::size_t k = 0;
    for (const unsigned gbk : used)
        EXPECT_EQ(storedGbkCharacters[k++].gbk, gbk);
}

char32_t noConverter(unsigned char, unsigned char) { return notGbk; } // iconv_open failed
char32_t withoutTheStroke(unsigned char lead, unsigned char trail)
{
    return lead == 0xA9 && trail == 0xA6 ? notGbk : lookUpGbkCharacter(lead, trail);
}

// Where the system's conversion cannot be had, or lacks a character, the
// game's texts read as they do with it; other bytes still show as U+FFFD.
TEST(TerminalText, TheGamesTextsStayReadableWhereTheSystemCannotConvertThem)
{
    const struct {
        const char* name;
        GbkLookup lookUp;
    } systems[] = {{"no converter", noConverter}, {"no vertical stroke", withoutTheStroke}};
    for (const auto& system : systems) {
        for (const AmbiguousWidth width : {AmbiguousWidth::narrow, AmbiguousWidth::wide}) {
            TerminalText converter(TextEncoding::utf8, system.lookUp);
            converter.setWidth(width);
            for (const std::string& text : storedTexts()) {
                SCOPED_TRACE(std::string(system.name) + ": " + gbkToUtf8(text, width));
                converter.reset();
                std::string out;
                converter.convert(text.data(), text.size(), out);
                converter.finish(out);
                EXPECT_EQ(out, gbkToUtf8(text, width));
                EXPECT_EQ(out.find("\uFFFD"), std::string::npos);
            }
        }
    }
    TerminalText converter(TextEncoding::utf8, noConverter);
    std::string out;
    converter.convert("\xB0\xB0ok", 4, out); // 鞍, which no text of the game has
    EXPECT_EQ(out, "\uFFFDok");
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
        {"\xA9\xA6x", "\xA9\xA6 x"},      // │ and a blank, where the line goes on
        {"\xA9\xBC!", "\xA9\xBC !"},      // ┘
        {"\xA2\xB1", " 1"},               // ⒈
        {"\xA2\xBF", "15"},               // ⒖
        {"\xA1\xA1", "\xA1\xA1"},         // the gap: two columns everywhere
        {"\xB0\xB4ok", "\xB0\xB4ok"},     // 按
        {"\x80\xFF", "\x80\xFF"},         // stray bytes pass as they are
        {"\xB0", "\xB0"},                 // a lead byte at the very end too
        {"\xB0\x30", "\xB0\x30"},         // and one without its partner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.gbk)));
        TerminalText converter(TextEncoding::gbk);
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
    TerminalText converter(TextEncoding::gbk);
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

// Every way a text can reach the converter: whole, cut in two at every point
// (between a frame character and its line end too), and a byte at a time with
// empty pieces between. Each way's output, ended by finish().
std::vector<std::string> convertedEveryWay(TerminalText& converter, const std::string& text)
{
    std::vector<std::vector<std::string>> ways;
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        ways.push_back({text.substr(0, cut), text.substr(cut)});
    std::vector<std::string> bytes;
    for (char byte : text) {
        bytes.emplace_back(1, byte);
        bytes.emplace_back();
    }
    ways.push_back(bytes);
    std::vector<std::string> outputs;
    for (const auto& pieces : ways) {
        converter.reset();
        std::string out;
        for (const std::string& piece : pieces)
            converter.convert(piece.data(), piece.size(), out);
        converter.finish(out);
        outputs.push_back(out);
    }
    return outputs;
}

const std::string V = "\xA9\xA6", H = "\xA9\xA4", topRight = "\xA9\xB4", bottomRight = "\xA9\xBC",
                  rightJunction = "\xA9\xC8", gap = "\xA1\xA1";

struct LineEndCase {
    const char* name;
    std::string gbk;
    std::string narrowUtf8;
    std::string narrowGbk;
    std::string wideUtf8; // and a wide GBK terminal gets the stored bytes
};

class BlankFiller : public testing::TestWithParam<LineEndCase> {
protected:
    void checkEveryTerminal(bool crLf);
};

// Every line feed as CR LF, the others as they are.
std::string withCrLf(const std::string& text)
{
    std::string out;
    for (const char byte : text)
        out += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    return out;
}

TEST_P(BlankFiller, GoesOnlyWhereTheLineGoesOn)
{
    for (const bool crLf : {false, true}) {
        SCOPED_TRACE(crLf ? "line feeds as CR LF" : "line feeds as they are");
        checkEveryTerminal(crLf);
    }
}

void BlankFiller::checkEveryTerminal(bool crLf)
{
    const LineEndCase& c = GetParam();
    const struct {
        TextEncoding encoding;
        AmbiguousWidth width;
        const std::string& expected;
    } terminals[] = {
        {TextEncoding::utf8, AmbiguousWidth::narrow, c.narrowUtf8},
        {TextEncoding::gbk, AmbiguousWidth::narrow, c.narrowGbk},
        {TextEncoding::utf8, AmbiguousWidth::wide, c.wideUtf8},
        {TextEncoding::gbk, AmbiguousWidth::wide, c.gbk},
    };
    for (const auto& terminal : terminals) {
        TerminalText converter(terminal.encoding);
        converter.setWidth(terminal.width);
        converter.endLinesWithCrLf(crLf);
        const auto outputs = convertedEveryWay(converter, c.gbk);
        for (std::size_t way = 0; way < outputs.size(); ++way)
            EXPECT_EQ(outputs[way], crLf ? withCrLf(terminal.expected) : terminal.expected)
                << (terminal.encoding == TextEncoding::utf8 ? "UTF-8" : "GBK")
                << (terminal.width == AmbiguousWidth::narrow ? " narrow" : " wide")
                << (way + 1 < outputs.size() ? ", cut after byte " + std::to_string(way) : ", byte by byte");
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, BlankFiller,
    testing::Values(LineEndCase{"lineFeed", V + "\n", "│\n", V + "\n", "│\n"},
                    LineEndCase{"crLf", V + "\r\n", "│\r\n", V + "\r\n", "│\r\n"},
                    LineEndCase{"endOfText", V, "│", V, "│"},
                    LineEndCase{"crAtTheEndOfText", V + "\r", "│\r", V + "\r", "│\r"},
                    LineEndCase{"eachLine", topRight + "\n" + rightJunction + "\n" + bottomRight + "\n", "┐\n┤\n┘\n",
                                topRight + "\n" + rightJunction + "\n" + bottomRight + "\n", "┐\n┤\n┘\n"},
                    LineEndCase{"emptyLineAfter", V + "\n\n", "│\n\n", V + "\n\n", "│\n\n"},
                    LineEndCase{"textFollows", V + "x\n", "│ x\n", V + " x\n", "│x\n"},
                    LineEndCase{"stepLabelKeepsItsColumn", rightJunction + "      step:0\n", "┤       step:0\n",
                                rightJunction + "       step:0\n", "┤      step:0\n"},
                    LineEndCase{"theTextsOwnBlankStays", V + " \n", "│  \n", V + "  \n", "│ \n"},
                    LineEndCase{"crThatStartsTheLineOver", V + "\rx\n", "│ \rx\n", V + " \rx\n", "│\rx\n"},
                    LineEndCase{"twoCrs", V + "\r\r\n", "│ \r\r\n", V + " \r\r\n", "│\r\r\n"},
                    LineEndCase{"frameAfterFrame", V + V + "\n", "│ │\n", V + " " + V + "\n", "││\n"},
                    LineEndCase{"gapFollows", V + gap + V + "\n", "│ \u3000│\n", V + " " + gap + V + "\n",
                                "│\u3000│\n"},
                    LineEndCase{"aLineOnToTheRightStays", H + "\n", "──\n", H + H + "\n", "─\n"},
                    LineEndCase{"strayByteFollows", V + "\x80\n", "│ \uFFFD\n", V + " \x80\n", "│\uFFFD\n"},
                    LineEndCase{"leadByteLeftAtTheEnd", V + "\xB0", "│ \uFFFD", V + " \xB0", "│\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalText, ResetAndFinishStartANewTextAndKeepTheWidth)
{
    TerminalText converter;
    const std::string frameThenCr = V + "\r";
    std::string out;
    converter.convert(frameThenCr.data(), frameThenCr.size(), out);
    EXPECT_EQ(out, "│");
    converter.reset(); // the blank and the CR waiting are dropped
    out.clear();
    converter.convert("x", 1, out);
    EXPECT_EQ(out, "x");

    converter.convert("\xB0", 1, out);
    converter.reset(); // and so is a lead byte
    out.clear();
    converter.convert(gap.data(), gap.size(), out);
    converter.finish(out);
    EXPECT_EQ(out, "\u3000");

    converter.convert(V.data(), V.size(), out);
    converter.finish(out); // ends the text as a reset does
    out.clear();
    converter.convert("x", 1, out);
    EXPECT_EQ(out, "x");

    converter.setWidth(AmbiguousWidth::wide);
    converter.reset();
    out.clear();
    converter.convert("\xA2\xB1", 2, out);
    EXPECT_EQ(out, "⒈");
}

// The whole board on a narrow terminal, read back from the bytes: no line ends
// in a blank, and every line keeps a GBK console's columns.
struct NarrowBoardCase {
    const char* name;
    TextEncoding encoding;
    const char* lineEnd;
};

class NarrowBoard : public testing::TestWithParam<NarrowBoardCase> {};

TEST_P(NarrowBoard, NoLineEndsInABlankAndTheColumnsStay)
{
    const NarrowBoardCase& c = GetParam();
    constexpr Arrangement gapFirst{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (const Arrangement& cells : {gapFirst, solvedArrangement}) {
        Board board;
        board.arrange(cells);
        std::ostringstream drawn;
        board.draw(drawn);
        std::string gbk;
        for (char byte : drawn.str())
            gbk += byte == '\n' ? std::string(c.lineEnd) : std::string(1, byte);

        TerminalText converter(c.encoding);
        converter.setWidth(AmbiguousWidth::narrow);
        auto outputs = convertedEveryWay(converter, gbk);
        // And a line at a time, as the screen's buffer hands over text off a terminal.
        converter.reset();
        std::string byLine;
        for (std::size_t start = 0; start < gbk.size();) {
            const std::size_t end = gbk.find('\n', start) + 1;
            converter.convert(gbk.data() + start, end - start, byLine);
            start = end;
        }
        converter.finish(byLine);
        outputs.push_back(byLine);

        for (std::size_t way = 0; way < outputs.size(); ++way) {
            SCOPED_TRACE("way " + std::to_string(way));
            std::istringstream text(outputs[way]);
            int count = 0;
            for (std::string line; std::getline(text, line);) {
                SCOPED_TRACE("line " + std::to_string(++count));
                if (std::string(c.lineEnd) == "\r\n") {
                    ASSERT_FALSE(line.empty());
                    ASSERT_EQ(line.back(), '\r');
                    line.pop_back();
                }
                ASSERT_FALSE(line.empty());
                EXPECT_NE(line.back(), ' ');
                EXPECT_EQ(strokeColumns(line, 1, c.encoding), (std::vector<int>{21, 25, 29, 33, 37}));
                const std::size_t label = line.find("step:");
                EXPECT_EQ(label == std::string::npos, count != 5);
                if (label != std::string::npos) {
                    EXPECT_EQ(columnAt(line, label, 1, c.encoding), 45);
                }
            }
            EXPECT_EQ(count, 9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, NarrowBoard,
                         testing::Values(NarrowBoardCase{"utf8", TextEncoding::utf8, "\n"},
                                         NarrowBoardCase{"gbk", TextEncoding::gbk, "\n"},
                                         NarrowBoardCase{"utf8CrLf", TextEncoding::utf8, "\r\n"},
                                         NarrowBoardCase{"gbkCrLf", TextEncoding::gbk, "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new width, or CR LF switched, converts the same text anew.
TEST(TerminalText, ANewWidthOrLineEndConvertsTheTextAnew)
{
    Board board;
    std::ostringstream drawn;
    board.draw(drawn);
    const std::string text = drawn.str() + screen::keyHelp;
    const auto converted = [&](TerminalText& converter) {
        converter.reset();
        std::string out;
        converter.convert(text.data(), text.size(), out);
        converter.finish(out);
        return out;
    };
    TerminalText converter;
    const std::string narrow = converted(converter);
    EXPECT_EQ(narrow, gbkToUtf8(text, AmbiguousWidth::narrow));
    converter.setWidth(AmbiguousWidth::wide);
    EXPECT_EQ(converted(converter), gbkToUtf8(text, AmbiguousWidth::wide));
    converter.setWidth(AmbiguousWidth::narrow);
    EXPECT_EQ(converted(converter), narrow);
    converter.endLinesWithCrLf(true);
    EXPECT_EQ(converted(converter), withCrLf(narrow));
    converter.endLinesWithCrLf(false);
    EXPECT_EQ(converted(converter), narrow);
}

// A piece converted alone comes out as it does at the start of a text, and
// leaves what waits from the text before it waiting; a piece that itself
// ends waiting on what follows has no form of its own.
TEST(TerminalText, APieceAloneLeavesTheTextAroundItAsItWas)
{
    TerminalText converter;
    std::string out;
    converter.convert("a\xA9", 2, out); // a lead byte waits
    char alone[TerminalText::room(16)];
    const std::string piece = V + "x" + V + "\n";
    char* end = converter.convertAlone(piece.data(), piece.size(), alone);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(alone, end), "\u2502 x\u2502\n");
    EXPECT_EQ(converter.convertAlone(V.data(), V.size(), alone), nullptr) << "its filler waits";
    EXPECT_EQ(converter.convertAlone("\xA9", 1, alone), nullptr) << "a lead byte waits";
    converter.convert("\xA4", 1, out);
    converter.finish(out);
    EXPECT_EQ(out, "a\u2500\u2500") << "the lead byte that waited met its trail byte";
}

} // namespace
