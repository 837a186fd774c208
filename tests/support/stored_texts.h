// Every text the game stores, as GBK bytes: the screen texts, the tiles' labels, the board as drawn.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/output/box_drawing.h"
#include "display/screen_texts.h"
#include "model/board.h"
#include "model/tile.h"

inline std::vector<std::string> storedTexts()
{
    std::vector<std::string> texts = {
        screen::gridIndent,
        screen::offBoardMessage,
        screen::bannerLine,
        screen::ruleLine,
        screen::startPrompt,
        screen::nextGamePrompt,
        screen::keyHelp,
        screen::inputIndent,
        screen::winQuestion,
        screen::windowTooSmall,
        screen::sizeNeeded,
        screen::sizePresent,
        boxDrawing::horizontalStrokeGbk,
    };
    for (const Text& label : tileLabels)
        texts.push_back(label);
    Board board; // in the start arrangement: every frame character and every label
    std::ostringstream drawn;
    board.draw(drawn);
    texts.push_back(drawn.str());
    return texts;
}

// The double-byte characters of a GBK text, each as its lead and trail byte.
inline std::vector<std::pair<unsigned char, unsigned char>> doubleByteCharacters(const std::string& gbk)
{
    std::vector<std::pair<unsigned char, unsigned char>> pairs;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead >= 0x81 && i + 1 < gbk.size()) {
            pairs.emplace_back(lead, static_cast<unsigned char>(gbk[i + 1]));
            ++i;
        }
    }
    return pairs;
}
