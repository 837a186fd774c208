// The GBK characters the game stores and their code points, looked up by their two bytes.
#include "stored_gbk.h"

#include <algorithm>
#include <iterator>

#include "terminal_text.h"

// From the GBK standard; the unit tests hold every stored text's characters
// to this table and the table to the system's conversion.
const StoredGbkCharacter storedGbkCharacters[] = {
    {0xA1A1, 0x3000}, // 　
    {0xA2B1, 0x2488}, // ⒈
    {0xA2B2, 0x2489}, // ⒉
    {0xA2B3, 0x248A}, // ⒊
    {0xA2B4, 0x248B}, // ⒋
    {0xA2B5, 0x248C}, // ⒌
    {0xA2B6, 0x248D}, // ⒍
    {0xA2B7, 0x248E}, // ⒎
    {0xA2B8, 0x248F}, // ⒏
    {0xA2B9, 0x2490}, // ⒐
    {0xA2BA, 0x2491}, // ⒑
    {0xA2BB, 0x2492}, // ⒒
    {0xA2BC, 0x2493}, // ⒓
    {0xA2BD, 0x2494}, // ⒔
    {0xA2BE, 0x2495}, // ⒕
    {0xA2BF, 0x2496}, // ⒖
    {0xA3A8, 0xFF08}, // （
    {0xA3A9, 0xFF09}, // ）
    {0xA9A4, 0x2500}, // ─
    {0xA9A6, 0x2502}, // │
    {0xA9B0, 0x250C}, // ┌
    {0xA9B4, 0x2510}, // ┐
    {0xA9B8, 0x2514}, // └
    {0xA9BC, 0x2518}, // ┘
    {0xA9C0, 0x251C}, // ├
    {0xA9C8, 0x2524}, // ┤
    {0xA9D0, 0x252C}, // ┬
    {0xA9D8, 0x2534}, // ┴
    {0xA9E0, 0x253C}, // ┼
    {0xB0B4, 0x6309}, // 按
    {0xB4B0, 0x7A97}, // 窗
    {0xB4CE, 0x6B21}, // 次
    {0xB7F1, 0x5426}, // 否
    {0xBCCC, 0x7EE7}, // 继
    {0xBCFC, 0x952E}, // 键
    {0xBDE9, 0x4ECB}, // 介
    {0xBFAA, 0x5F00}, // 开
    {0xBFDA, 0x53E3}, // 口
    {0xC1CB, 0x4E86}, // 了
    {0xC1D0, 0x5217}, // 列
    {0xC4FA, 0x60A8}, // 您
    {0xC5C5, 0x6392}, // 排
    {0xC5CC, 0x76D8}, // 盘
    {0xC8CE, 0x4EFB}, // 任
    {0xC9CF, 0x4E0A}, // 上
    {0xC9DC, 0x7ECD}, // 绍
    {0xCABC, 0x59CB}, // 始
    {0xCAC7, 0x662F}, // 是
    {0xCAFD, 0x6570}, // 数
    {0xCBB3, 0x987A}, // 顺
    {0xCCAB, 0x592A}, // 太
    {0xCEAA, 0x4E3A}, // 为
    {0xCFB7, 0x620F}, // 戏
    {0xCFC2, 0x4E0B}, // 下
    {0xCFD6, 0x73B0}, // 现
    {0xD0A1, 0x5C0F}, // 小
    {0xD0E8, 0x9700}, // 需
    {0xD0F2, 0x5E8F}, // 序
    {0xD0F8, 0x7EED}, // 续
    {0xD2AA, 0x8981}, // 要
    {0xD2BB, 0x4E00}, // 一
    {0xD2E2, 0x610F}, // 意
    {0xD3AE, 0x8D62}, // 赢
    {0xD3CE, 0x6E38}, // 游
    {0xD3D0, 0x6709}, // 有
    {0xD3D2, 0x53F3}, // 右
    {0xD7D6, 0x5B57}, // 字
    {0xD7F3, 0x5DE6}, // 左
};

const std::size_t storedGbkCharacterCount = std::size(storedGbkCharacters);

char32_t storedGbkCharacter(unsigned char lead, unsigned char trail)
{
    const auto gbk = static_cast<unsigned short>(lead << 8 | trail);
    const StoredGbkCharacter* const end = storedGbkCharacters + storedGbkCharacterCount;
    const StoredGbkCharacter* const found = std::lower_bound(
        storedGbkCharacters, end, gbk, [](const StoredGbkCharacter& c, unsigned short code) { return c.gbk < code; });
    return found != end && found->gbk == gbk ? found->codePoint : notGbk;
}
