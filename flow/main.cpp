// Program entry: opens the console, runs the games, gives the console back.
#include "console/console.h"
#include "display/screen_texts.h"
#include "game.h"

int main()
{
    console::open({screen::windowTooSmall, screen::sizeNeeded, screen::sizePresent});
    const int status = runGames();
    console::close();
    return status;
}
