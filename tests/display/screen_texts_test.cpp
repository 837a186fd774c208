// The screen texts: what the player reads, and how many columns each takes.
#include <string>

#include <gtest/gtest.h>

#include "display/screen_texts.h"
#include "support/gbk_text.h"

namespace {

// The texts read back as the player sees them, and as wide as they are long.
TEST(ScreenTexts, ReadAsWrittenAndAreAsWideAsTheirBytes)
{
    const std::string ideo = "\u3000";
    const std::string ideo5 = ideo + ideo + ideo + ideo + ideo;
    const struct {
        const char* gbk;
        std::string utf8;
        std::size_t bytes;
    } texts[] = {
        {screen::gridIndent, ideo5 + "    " + ideo + ideo + ideo, 20},
        {screen::bannerLine, std::string(18, ' ') + "Tavrelin  v1.0", 32},
        {screen::ruleLine, std::string(20, ' ') + "顺序排列1-15数字为赢", 40},
        {screen::startPrompt, ideo5 + "    " + ideo + ideo + ideo + "开始游戏(按任意键继续)...", 45},
        {screen::nextGamePrompt, ideo5 + "   " + ideo + ideo + ideo + ideo + "    按任意键开始下一盘...", 46},
        {screen::keyHelp, ideo5 + "    " + ideo + "     按键介绍--上:i 下:k 左:j 右:l ", 51},
        {screen::inputIndent, ideo5 + "    " + ideo5 + ideo, 26},
        {screen::winQuestion, ideo5 + "    " + ideo + "     您赢了,是否继续下一次游戏（Y/N）: ", 55},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.utf8);
        EXPECT_EQ(gbkToUtf8(text.gbk), text.utf8);
        EXPECT_EQ(std::string(text.gbk).size(), text.bytes);
    }
}

} // namespace
