// The game's screen texts, as GBK bytes; each is as many columns wide as it has bytes.
#pragma once

#include "version.h"

namespace screen {

#define TAVRELIN_IDEOGRAPHIC_SPACE "\xA1\xA1"
#define TAVRELIN_IDEOGRAPHIC_SPACES_5 "\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1"
// Five ideographic spaces and four spaces open every indented line (14 columns).
#define TAVRELIN_MARGIN TAVRELIN_IDEOGRAPHIC_SPACES_5 "    "
// Where the board's lines and the start prompt begin (20 columns).
#define TAVRELIN_GRID_INDENT                                                                                           \
    TAVRELIN_MARGIN TAVRELIN_IDEOGRAPHIC_SPACE TAVRELIN_IDEOGRAPHIC_SPACE TAVRELIN_IDEOGRAPHIC_SPACE
// Where the key help and the win question begin (21 columns).
#define TAVRELIN_HELP_INDENT TAVRELIN_MARGIN TAVRELIN_IDEOGRAPHIC_SPACE "     "

inline constexpr char gridIndent[] = TAVRELIN_GRID_INDENT;

// What a move toward an edge with no tile behind it writes.
inline constexpr char offBoardMessage[] = "Your move is error...";

inline constexpr char bannerLine[] = "                  Tavrelin  v" TAVRELIN_VERSION;

// "顺序排列1-15数字为赢"
inline constexpr char ruleLine[] = "                    "
                                   "\xCB\xB3\xD0\xF2\xC5\xC5\xC1\xD0"
                                   "1-15"
                                   "\xCA\xFD\xD7\xD6\xCE\xAA\xD3\xAE";

// "开始游戏(按任意键继续)..."
inline constexpr char startPrompt[] =
    TAVRELIN_GRID_INDENT "\xBF\xAA\xCA\xBC\xD3\xCE\xCF\xB7(\xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBC\xCC\xD0\xF8)...";

// "按任意键开始下一盘..."
inline constexpr char nextGamePrompt[] = TAVRELIN_IDEOGRAPHIC_SPACES_5
    "   " TAVRELIN_IDEOGRAPHIC_SPACE TAVRELIN_IDEOGRAPHIC_SPACE TAVRELIN_IDEOGRAPHIC_SPACE TAVRELIN_IDEOGRAPHIC_SPACE
    "    \xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBF\xAA\xCA\xBC\xCF\xC2\xD2\xBB\xC5\xCC...";

// "按键介绍--上:i 下:k 左:j 右:l "
inline constexpr char keyHelp[] =
    TAVRELIN_HELP_INDENT "\xB0\xB4\xBC\xFC\xBD\xE9\xC9\xDC--\xC9\xCF:i \xCF\xC2:k \xD7\xF3:j \xD3\xD2:l ";

// Where the cursor waits for a key.
inline constexpr char inputIndent[] = TAVRELIN_MARGIN TAVRELIN_IDEOGRAPHIC_SPACES_5 TAVRELIN_IDEOGRAPHIC_SPACE;

// "您赢了,是否继续下一次游戏（Y/N）: "
inline constexpr char winQuestion[] = TAVRELIN_HELP_INDENT
    "\xC4\xFA\xD3\xAE\xC1\xCB,\xCA\xC7\xB7\xF1\xBC\xCC\xD0\xF8\xCF\xC2\xD2\xBB\xB4\xCE\xD3\xCE\xCF\xB7"
    "\xA3\xA8Y/N\xA3\xA9: ";

// A window too small for the board says so in its place: "窗口太小", then
// "需要 " and the size needed, then "现有 " and the window's, as in 52x12.
inline constexpr char windowTooSmall[] = "\xB4\xB0\xBF\xDA\xCC\xAB\xD0\xA1";
inline constexpr char sizeNeeded[] = "\xD0\xE8\xD2\xAA ";
inline constexpr char sizePresent[] = "\xCF\xD6\xD3\xD0 ";

#undef TAVRELIN_HELP_INDENT
#undef TAVRELIN_GRID_INDENT
#undef TAVRELIN_MARGIN
#undef TAVRELIN_IDEOGRAPHIC_SPACE
#undef TAVRELIN_IDEOGRAPHIC_SPACES_5

} // namespace screen
