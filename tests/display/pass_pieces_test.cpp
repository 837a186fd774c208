// A pass composed from pieces in the screen's form, byte for byte the same as the pass written as stored and converted.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/output/screen_buffer.h"
#include "display/pass_pieces.h"
#include "display/screen_texts.h"
#include "model/board.h"
#include "support/cout_capture.h"

namespace {

// What each of two screen buffers wrote, by the buffer.
std::vector<std::string> writes[2];

template <int which>
bool record(const char* data, std::size_t size)
{
    writes[which].emplace_back(data, size);
    return true;
}

// The forms of the screen: what the text is converted to, if anything, how
// wide the terminal draws the frame, and whether lines end with CR LF. The
// stored bytes are the form of the C locale and of a GBK terminal that
// draws the frame two columns wide.
struct Form {
    const char* name;
    bool converted;
    TextEncoding encoding;
    AmbiguousWidth width;
    bool crLf;
};

constexpr char clear[] = "\x1b[H\x1b[2J\x1b[3J";
const SmallWindowNotice notice{screen::windowTooSmall, screen::sizeNeeded, screen::sizePresent};

// Two screen buffers in the same form, given the same calls: one gets each
// pass's board and tail composed from its pieces, the other the same pass
// as the stored bytes that the drawing writes to any other stream buffer,
// converted as all other text is.
class PassInEachForm : public testing::TestWithParam<Form> {
protected:
    void SetUp() override
    {
        for (auto& w : writes)
            w.clear();
        for (ScreenBuffer* buffer : {&composed, &stored}) {
            buffer->holdUntilPresent();
            buffer->fitPasses(notice);
            buffer->endLinesWithCrLf(GetParam().crLf);
            if (GetParam().converted) {
                buffer->convertTo(GetParam().encoding);
                buffer->setWidth(GetParam().width);
            }
        }
        // The drawing finds the buffer, which has the pieces in its form:
        // what is compared below is the composed pass, not the stored one
        // that the drawing falls back to.
        ASSERT_EQ(PassCanvas::of(&composed), &composed);
        ASSERT_NE(composed.roomFor(storedPassPieces(), 0).pieces, nullptr);
    }

    // Both buffers, the same call.
    template <typename Call>
    void both(Call call)
    {
        call(composed, composedOut);
        call(stored, storedOut);
    }

    // A pass: what comes before its clear, the clear, the board and the tail.
    void pass(const Board& board, const std::string& before = "")
    {
        both([&](ScreenBuffer& buffer, std::ostream& out) {
            out << before;
            buffer.beginPass(clear, sizeof clear - 1);
        });
        board.draw(composedOut);
        writePassTail(composedOut);
        std::ostringstream asStored;
        board.draw(asStored);
        writePassTail(asStored);
        storedOut << asStored.str();
    }

    void present(const char* question = nullptr)
    {
        both([&](ScreenBuffer& buffer, std::ostream&) { EXPECT_TRUE(buffer.presentPass(question)); });
    }

    void expectTheSame()
    {
        ASSERT_FALSE(writes[0].empty());
        EXPECT_EQ(writes[0], writes[1]);
        for (auto& w : writes)
            w.clear();
    }

    ScreenBuffer composed{record<0>, record<0>};
    ScreenBuffer stored{record<1>, record<1>};
    std::ostream composedOut{&composed};
    std::ostream storedOut{&stored};
};

TEST_P(PassInEachForm, EveryKindOfPassComesOutAsTheStoredPassConverted)
{
    const CoutCapture quiet; // the off-board messages of the moves below
    Board board;
    board.deal(11);
    const auto redraw = [this](WindowSize window) {
        both([&](ScreenBuffer& buffer, std::ostream&) {
            buffer.setWindow(window);
            EXPECT_TRUE(buffer.presentPassAgain(clear, sizeof clear - 1));
        });
    };

    // Keys that slide, one that does not and the message before the next
    // clear, the counter at one, two and five digits, the gap everywhere.
    for (int key = 0; key < 40; ++key) {
        SCOPED_TRACE("pass " + std::to_string(key));
        const bool slid = board.move(MoveKey(moveKeys[key % 3 == 0 ? 3 : key % 2]));
        pass(board, slid ? "" : std::string(screen::offBoardMessage) + "\n");
        present();
        expectTheSame();
    }
    for (int key = 0; board.stepCount() < 12345; ++key)
        board.move(MoveKey(moveKeys[key % 2]));
    pass(board);
    present();
    expectTheSame();

    // Redraws after a resize: the pass again, the notice in a window too
    // small, the pass again in one large enough.
    for (const WindowSize window : {WindowSize{80, 24}, WindowSize{30, 8}, WindowSize{52, 12}, WindowSize{0, 0}}) {
        SCOPED_TRACE(std::to_string(window.columns) + "x" + std::to_string(window.rows));
        redraw(window);
        expectTheSame();
    }

    // A pass in a window too small for it, and the solved board under the win question.
    both([](ScreenBuffer& buffer, std::ostream&) { buffer.setWindow({40, 10}); });
    pass(board);
    present();
    expectTheSame();
    board.arrange(solvedArrangement);
    for (const WindowSize window : {WindowSize{56, 14}, WindowSize{56, 13}}) {
        both([&](ScreenBuffer& buffer, std::ostream&) { buffer.setWindow(window); });
        pass(board);
        present(screen::winQuestion);
        both([](ScreenBuffer& buffer, std::ostream& out) {
            out << std::endl << screen::winQuestion;
            EXPECT_TRUE(buffer.present());
        });
        expectTheSame();
    }
}

// The same, where the form changes between passes, as when the terminal
// answers the width question after the first clear: the pieces are the
// new form's from the next pass on.
TEST_P(PassInEachForm, APassAfterTheFormChangesIsInTheNewForm)
{
    const Board board;
    pass(board);
    present();
    expectTheSame();
    both([](ScreenBuffer& buffer, std::ostream&) {
        buffer.endLinesWithCrLf(!GetParam().crLf);
        buffer.setWidth(GetParam().width == AmbiguousWidth::wide ? AmbiguousWidth::narrow : AmbiguousWidth::wide);
    });
    pass(board);
    present();
    expectTheSame();
}

// A file or a pipe gets each line of the pass as it ends, in either form:
// the board's nine, the empty one and the key help's, each in a write of
// its own, and the input indent at the next flush.
TEST(PassToAFileOrAPipe, EachLineGoesOutAsItEnds)
{
    for (const bool converted : {false, true}) {
        SCOPED_TRACE(converted ? "converted" : "stored");
        for (auto& w : writes)
            w.clear();
        ScreenBuffer lines{record<0>, record<0>};
        ScreenBuffer whole{record<1>, record<1>};
        if (converted) {
            lines.convertTo(TextEncoding::utf8);
            whole.convertTo(TextEncoding::utf8);
        }
        std::ostream out(&lines);
        const Board board;
        board.draw(out);
        writePassTail(out);
        EXPECT_EQ(writes[0].size(), 11u) << "before the flush";
        out.flush();
        std::ostringstream stored;
        board.draw(stored);
        writePassTail(stored);
        std::ostream(&whole) << stored.str() << std::flush;
        ASSERT_EQ(writes[0].size(), 12u);
        std::string joined;
        for (std::size_t k = 0; k < writes[0].size(); ++k) {
            EXPECT_EQ(writes[0][k].back() == '\n', k < 11) << "write " << k;
            joined += writes[0][k];
        }
        ASSERT_EQ(writes[1].size(), 1u);
        EXPECT_EQ(joined, writes[1][0]);
    }
}

// A canvas whose pieces are the stored ones but for each tile's cell, which
// holds the cell's number in its place: what the drawing writes shows that
// it took the canvas's pieces, and which cell it found for each label.
class MarkedCanvas : public std::streambuf, public PassCanvas {
public:
    MarkedCanvas() : PassCanvas(this), pieces_(storedPassPieces())
    {
        for (int k = 0; k < PassPieces::labelCount; ++k) {
            const std::string mark = "<" + std::to_string(k) + ">";
            std::memcpy(pieces_.cells[k].bytes, mark.data(), mark.size());
            pieces_.cells[k].size = static_cast<std::uint8_t>(mark.size());
        }
    }
    Room roomFor(const PassPieces&, std::size_t) override { return {&pieces_, bytes_}; }
    void piecesWritten(char* end, const ComposedSize&) override { written.append(bytes_, end); }

    std::string written;

private:
    PassPieces pieces_;
    char bytes_[4096];
};

// The stored board with each cell's stroke and label as that mark.
std::string markedBoard(const Board& board)
{
    std::ostringstream stored;
    board.draw(stored);
    std::string text = stored.str();
    for (int k = 0; k < PassPieces::labelCount; ++k) {
        const std::string cell = "\xA9\xA6" + tileLabels[k];
        for (std::size_t at = text.find(cell); at != std::string::npos; at = text.find(cell, at))
            text.replace(at, cell.size(), "<" + std::to_string(k) + ">");
    }
    return text;
}

TEST(PassCanvasDrawing, TheBoardIsComposedFromTheCanvasPiecesEachLabelInItsOwnCell)
{
    MarkedCanvas canvas;
    std::ostream out(&canvas);
    Board dealt;
    dealt.deal(7);
    Board solved;
    solved.arrange(solvedArrangement);
    for (const Board* board : {&dealt, &solved}) {
        canvas.written.clear();
        board->draw(out);
        EXPECT_EQ(canvas.written, markedBoard(*board));
    }
}

// Each canvas is found by its stream buffer while it lives; one unmade,
// first, last or between others, leaves the others found, and a buffer that
// is none is found as none.
TEST(PassCanvasRegistry, EachLivingCanvasIsFoundByItsBufferAndNoneElse)
{
    for (const int unmade : {0, 1, 2}) {
        SCOPED_TRACE(unmade);
        std::unique_ptr<MarkedCanvas> canvases[3];
        for (auto& canvas : canvases)
            canvas = std::make_unique<MarkedCanvas>();
        canvases[unmade].reset();
        for (const auto& canvas : canvases) {
            if (canvas) {
                EXPECT_EQ(PassCanvas::of(canvas.get()), canvas.get());
            }
        }
        std::stringbuf plain;
        EXPECT_EQ(PassCanvas::of(&plain), nullptr);
        EXPECT_EQ(PassCanvas::of(nullptr), nullptr);
    }
    std::stringbuf plain;
    EXPECT_EQ(PassCanvas::of(&plain), nullptr) << "all unmade";
}

TEST(PassPiecesLabels, EachLabelHasItsCellAndNoOtherBytesHaveOne)
{
    const PassPieces& pieces = storedPassPieces();
    for (int k = 0; k < PassPieces::labelCount; ++k)
        EXPECT_EQ(pieces.cellOf(tileLabels[k]), k) << k;
    struct Case {
        const char* name;
        std::string label;
    };
    for (const Case& c :
         {Case{"another lead byte", "\xA3\xB1"}, Case{"one byte", "\xB1"}, Case{"three bytes", "\xA2\xB1 "},
          Case{"empty", ""}, Case{"zero lead", std::string("\0\x01", 2)}, Case{"ASCII", "15"}})
        EXPECT_EQ(pieces.cellOf(c.label), -1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Forms, PassInEachForm,
                         testing::Values(Form{"stored", false, TextEncoding::gbk, AmbiguousWidth::wide, false},
                                         Form{"storedCrLf", false, TextEncoding::gbk, AmbiguousWidth::wide, true},
                                         Form{"utf8Narrow", true, TextEncoding::utf8, AmbiguousWidth::narrow, true},
                                         Form{"utf8Wide", true, TextEncoding::utf8, AmbiguousWidth::wide, true},
                                         Form{"utf8NarrowLf", true, TextEncoding::utf8, AmbiguousWidth::narrow, false},
                                         Form{"gbkNarrow", true, TextEncoding::gbk, AmbiguousWidth::narrow, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
