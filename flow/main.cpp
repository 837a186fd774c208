// Program entry.
#include <iostream>

#include "model/board.h"

int main()
{
    gameBoard.shuffle();
    gameBoard.draw();
    return 0;
}
