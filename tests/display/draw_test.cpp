// The board's picture, byte for byte.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/screen_texts.h"
#include "model/board.h"
#include "support/cout_capture.h"

namespace {

// Checks the bytes Board::draw writes and the way it hands them to a stream. The picture tests
// bring a board into a known state, capture its drawing as text and compare it whole or line by
// line. The flush and failure tests instead pass draw a stream over a buffer of their own, which
// records each flush or refuses to work. Offsets in the checks follow from the layout: 20 bytes of
// indent, then five strokes and four labels of 2 bytes each, 38 in all.
const std::string indent = screen::gridIndent;
const std::string H = "\xA9\xA4", V = "\xA9\xA6";

std::string label(int tile) { return tileLabels[tile]; }

// The line feeds are dropped, so line sizes count only what is visible, and the feed at the end of
// the picture adds no empty tenth line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string drawn(const Board& board)
{
    const CoutCapture capture;
    board.draw();
    return capture.text();
}

void makeSteps(Board& board, int count)
{
    // Keeps anything the moves print out of the test's own output until the method returns.
    const CoutCapture quiet;
    board.arrange(solvedArrangement);
    // The solved board has its gap in the bottom right corner, so "k" must come first: it slides
    // the tile above down, and "i" brings it back. Starting with "i" would move nothing and the
    // count would fall short.
    for (int i = 0; i < count; ++i)
        board.move(MoveKey(i % 2 == 0 ? "k" : "i"));
}

TEST(Draw, StartArrangementIsTheWorkedPicture)
{
    const std::string top = indent + "\xA9\xB0" + H + "\xA9\xD0" + H + "\xA9\xD0" + H + "\xA9\xD0" + H + "\xA9\xB4";
    const std::string sep = indent + "\xA9\xC0" + H + "\xA9\xE0" + H + "\xA9\xE0" + H + "\xA9\xE0" + H + "\xA9\xC8";
    const std::string bottom = indent + "\xA9\xB8" + H + "\xA9\xD8" + H + "\xA9\xD8" + H + "\xA9\xD8" + H + "\xA9\xBC";
    auto row = [](int a, int b, int c, int d) {
        return indent + V + label(a) + V + label(b) + V + label(c) + V + label(d) + V;
    };
    const std::string expected = top + "\n" + row(0, 1, 2, 3) + "\n" + sep + "\n" + row(4, 5, 6, 7) + "\n" + sep +
        "      step:0\n" + row(8, 9, 10, 11) + "\n" + sep + "\n" + row(12, 13, 14, 15) + "\n" + bottom + "\n";
    const Board board;
    const std::string picture = drawn(board);
    // Nine lines of 38 bytes make 342, their line feeds 9 more, and "      step:0" another 12:
    // 363.
    EXPECT_EQ(picture.size(), 363u);
    EXPECT_EQ(picture, expected);
}

struct StepCase {
    int steps;
    const char* shown;
};

class StepCounterForm : public testing::TestWithParam<StepCase> {};

TEST_P(StepCounterForm, OnlyLineFiveCarriesTheCounterInPlainDecimal)
{
    Board board;
    makeSteps(board, GetParam().steps);
    // Makes sure each key really was a step, so that a wrong counter below is the drawing's doing.
    ASSERT_EQ(board.stepCount(), GetParam().steps);
    const auto lines = linesOf(drawn(board));
    ASSERT_EQ(lines.size(), 9u);
    // The first 38 bytes are indent and frame; what follows must be the counter and nothing else.
    EXPECT_EQ(lines[4].substr(38), std::string("      step:") + GetParam().shown);
    // The other two separator lines have the same frame and must stop where it ends.
    for (int i : {2, 6})
        EXPECT_EQ(lines[i].size(), 38u) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Counts, StepCounterForm,
                         testing::Values(StepCase{0, "0"}, StepCase{1, "1"}, StepCase{10, "10"}, StepCase{100, "100"}),
                         [](const auto& info) { return "steps" + std::to_string(info.param.steps); });

TEST(Draw, SolvedBoardShowsTheGapBetweenTheLastTwoStrokes)
{
    Board board;
    board.arrange(solvedArrangement);
    const auto lines = linesOf(drawn(board));
    // Tile row r is drawn at index 1 + 2r, so the last row is lines[7].
    EXPECT_EQ(lines[7], indent + V + label(13) + V + label(14) + V + label(15) + V + label(0) + V);
}

// In GBK every byte is one column, so byte offsets are the screen columns.
TEST(Draw, StrokesStandInTheSameColumnsWhereverTheGapLies)
{
    for (int gapCell = 0; gapCell < 16; ++gapCell) {
        SCOPED_TRACE("gap in cell " + std::to_string(gapCell + 1));
        Arrangement cells{};
        // The tile number advances only in cells that are not the gap: with gapCell 5 the cells
        // read 1 to 5, 0, then 6 to 15.
        for (int k = 0, tile = 1; k < 16; ++k)
            cells[k] = k == gapCell ? 0 : tile++;
        Board board;
        board.arrange(cells);
        const auto lines = linesOf(drawn(board));
        ASSERT_EQ(lines.size(), 9u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].compare(0, 20, indent), 0) << "line " << i + 1;
            EXPECT_EQ(lines[i].size(), i == 4 ? 50u : 38u) << "line " << i + 1;
        }
        for (int rowLine : {1, 3, 5, 7})
            for (int column : {20, 24, 28, 32, 36})
                EXPECT_EQ(lines[rowLine].substr(column, 2), V) << "line " << rowLine + 1 << " column " << column + 1;
        const int row = gapCell / 4, column = gapCell % 4;
        // A label starts 2 bytes after its cell's left stroke. For gapCell 6, row 1 and column 2
        // give line index 3 and offset 30.
        EXPECT_EQ(lines[1 + 2 * row].substr(22 + 4 * column, 2), label(0));
    }
}

// A stream buffer that keeps what it was given at each flush.
class FlushRecorder : public std::stringbuf {
public:
    std::vector<std::string> atFlush;

protected:
    int sync() override
    {
        // The copy holds all text written so far, not just the latest line, which is why the test
        // compares each entry with a growing prefix.
        atFlush.push_back(str());
        return 0;
    }
};

// Where standard output is a pipe or a file, every line goes out as it ends.
TEST(Draw, EachLineIsFlushedAtItsEnd)
{
    FlushRecorder buffer;
    std::ostream out(&buffer);
    const Board board;
    board.draw(out);
    const auto lines = linesOf(buffer.str());
    // Equal counts rule out a flush in mid-line or an extra one at the end.
    ASSERT_EQ(buffer.atFlush.size(), lines.size());
    std::string sofar;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sofar += lines[i] + "\n";
        EXPECT_EQ(buffer.atFlush[i], sofar) << "flush " << i + 1;
    }
}

// A stream buffer that takes nothing, or takes the lines and fails to flush them.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(bool takesLines) : takesLines_(takesLines) {}
    int writes = 0;
    int flushes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize size) override
    {
        ++writes;
        // A count below the size asked for tells the stream that the write failed.
        return takesLines_ ? size : 0;
    }
    // Characters put singly arrive here and are refused even when lines are taken, so the flush is
    // reached only if a line goes out, line end included, as a block.
    int_type overflow(int_type) override { return traits_type::eof(); }
    int sync() override
    {
        ++flushes;
        // A result of -1 makes the stream's flush set its bad state.
        return -1;
    }

private:
    bool takesLines_;
};

// As with the stream's own writing: the first failure marks the stream bad,
// and nothing more is written to it.
TEST(Draw, AFailedLineMarksTheStreamBadAndEndsTheWriting)
{
    for (const bool takesLines : {false, true}) {
        SCOPED_TRACE(takesLines ? "the flush fails" : "the write fails");
        FailingBuffer buffer(takesLines);
        std::ostream out(&buffer);
        const Board board;
        board.draw(out);
        EXPECT_TRUE(out.bad());
        // One write in both cases: after either failure the second line is never tried. The flush
        // count shows that a failed write is not followed by a flush.
        EXPECT_EQ(buffer.writes, 1);
        EXPECT_EQ(buffer.flushes, takesLines ? 1 : 0);
    }
}

TEST(Draw, ChangesNothing)
{
    Board board;
    board.deal(5);
    // Taken before the first drawing, so the last check covers both; comparing the two pictures
    // also catches a change that the arrangement does not show.
    const Arrangement before = board.arrangement();
    const std::string first = drawn(board);
    EXPECT_EQ(drawn(board), first);
    EXPECT_EQ(board.arrangement(), before);
}

} // namespace
