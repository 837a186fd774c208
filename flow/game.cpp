// The game flow, written against the console interface.
#include "game.h"

#include <cstdlib>
#include <iostream>

#include "console/console.h"
#include "display/pass_pieces.h"
#include "display/screen_texts.h"
#include "model/board.h"

namespace {

void readOneByte()
{
    console::prepareLineRead();
    std::cin.get();
}

[[noreturn]] void endForLostKeyboard()
{
    // Without a keyboard the loop would redraw forever without waiting.
    console::endOpenLine();
    console::close();
    std::cerr << "tavrelin: cannot read keys: a terminal keyboard is needed to play" << std::endl;
    std::exit(1);
}

// One pass: the board as it stands and the key help, the cursor after the
// indent. The lines under the board go in as one piece of the pass, in the
// screen's form where standard output's buffer knows it, as the board does.
void writePass()
{
    console::clearScreen();
    gameBoard.draw();
    writePassTail(std::cout);
}

} // namespace

bool playOneGame()
{
    gameBoard.shuffle();
    while (!gameBoard.isSolved()) {
        writePass();
        const int code = console::readKey();
        if (code < 0)
            endForLostKeyboard();
        // Every code becomes a one-byte text, a special key's own code after
        // its prefix too: those are 59 to 68, 71 to 83, 133, 134 or 0
        // (console/input/key_decoder.h, the same from console/input/key_event), never i, j,
        // k or l (105 to 108), and the prefixes 0 and 224 are none either, so
        // no special key slides a tile.
        const MoveKey key(Text(1, static_cast<char>(code & 0xFF)));
        gameBoard.move(key);
    }
    // The solved board, its counter counting the winning slide, stays up
    // under the question; no key is read for it.
    writePass();
    console::showPass(screen::winQuestion);
    std::cout << std::endl << screen::winQuestion;

    console::prepareLineRead();
    char answer = '\0';
    // Skips blanks and newlines; at end of input answer stays unset. The end
    // of the answer's line stays buffered, for the two reads after it.
    std::cin >> answer;
    return answer == 'y' || answer == 'Y';
}

int runGames()
{
    std::cout << screen::bannerLine << std::endl << std::endl << std::endl << std::endl;
    std::cout << screen::ruleLine << std::endl << std::endl;
    std::cout << screen::startPrompt;
    readOneByte();
    console::startGame();
    // The first board clears again anyway; this clear is the run's first,
    // and the first clear is what measures the terminal (how wide it draws
    // the frame), on a blank screen before anything is drawn.
    console::clearScreen();

    // After the win question two reads: the first takes the end of the
    // answer's line, left buffered, without waiting; the second waits for a
    // line of its own. So after "y" and Enter the next-game prompt, and after
    // a no the end of the run, wait for exactly one more Enter.
    while (playOneGame()) {
        console::clearScreen();
        std::cout << screen::nextGamePrompt;
        readOneByte();
        readOneByte();
        console::startGame();
    }
    readOneByte();
    readOneByte();
    return 0;
}
