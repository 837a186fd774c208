// Program entry: opens the console, runs the games, gives the console back.
#include "console/console.h"
#include "game.h"

int main()
{
    console::open();
    const int status = runGames();
    console::close();
    return status;
}
