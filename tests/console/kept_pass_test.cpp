// The kept pass: what it keeps, and what it shows in a window too small for it.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "console/kept_pass.h"

namespace {

class KeptPassTest : public testing::Test {
protected:
    void SetUp() override { kept.fitTo({"small", "need ", "have "}); }

    void keep(const std::string& pass) { kept.keep(pass.data(), pass.size()); }

    // What shows for the kept pass with `room` bytes: the notice, or the pass as kept.
    std::string shown(std::size_t room = sizeof out) const
    {
        char* end = kept.noticeInstead(out, room);
        return end == nullptr ? std::string(kept.text(), kept.size()) : std::string(out, end);
    }

    KeptPass kept;
    mutable char out[256] = {};
    const std::string pass = "board\nhelp\nindent"; // three lines, 6 columns at the widest
};

TEST(KeptPass, KeepsNothingUntilPassesAreFitted)
{
    KeptPass kept;
    kept.keep("board", 5);
    EXPECT_FALSE(kept.fitting());
    EXPECT_FALSE(kept.keepsOne());
}

TEST_F(KeptPassTest, KeepsACopyOfThePassUntilForgotten)
{
    std::string written = pass;
    keep(written);
    written.assign(written.size(), '?'); // the buffer it came from is written over
    EXPECT_TRUE(kept.keepsOne());
    EXPECT_EQ(shown(), pass);
    kept.forget();
    EXPECT_FALSE(kept.keepsOne());
    EXPECT_EQ(kept.size(), 0u);
}

TEST_F(KeptPassTest, AWindowTooSmallShowsTheNoticeInItsPlace)
{
    const struct {
        WindowSize window;
        std::string shown;
    } cases[] =
        {
            {{5, 3}, "small\nneed 6x3\nhave 5x3"}, {{6, 2}, "small\nneed 6x3\nhave 6x2"},
            {{6, 3}, "board\nhelp\nindent"},       {{80, 24}, "board\nhelp\nindent"},
            {{0, 0}, "board\nhelp\nindent"}, // a window of unknown size takes anything
        };
    keep(pass);
    for (const auto& c : cases) {
        kept.setWindow(c.window);
        EXPECT_EQ(shown(), c.shown) << c.window.columns << "x" << c.window.rows;
    }
}

TEST_F(KeptPassTest, TheNextPassIsMeasuredAfresh)
{
    kept.setWindow({6, 3});
    keep(pass);
    EXPECT_EQ(shown(), pass);
    keep("board\nhelp\nindent!");
    EXPECT_EQ(shown(), "small\nneed 7x3\nhave 6x3");
    keep("a\nb\nc\nd");
    EXPECT_EQ(shown(), "small\nneed 1x4\nhave 6x3");
}

TEST_F(KeptPassTest, WithoutRoomForTheNoticeThePassShowsAsItIs)
{
    kept.setWindow({5, 3});
    keep(pass);
    const std::string notice = "small\nneed 6x3\nhave 5x3";
    const std::size_t room = smallWindowNoticeRoom({"small", "need ", "have "});
    ASSERT_GE(room, notice.size());
    EXPECT_EQ(shown(room), notice);
    EXPECT_EQ(shown(room - 1), pass);
}

TEST_F(KeptPassTest, APassLongerThanItCanKeepIsNotKept)
{
    keep(pass);
    keep(std::string(KeptPass::capacity + 1, 'x'));
    EXPECT_FALSE(kept.keepsOne()) << "neither the long pass nor the one before it";
    keep(std::string(KeptPass::capacity, 'x'));
    EXPECT_EQ(kept.size(), KeptPass::capacity);
}

} // namespace
