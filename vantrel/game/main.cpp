#include <cstdlib>

#include "game/Game.h"

int main()
{
    Game game;
    if (!game.init()) {
        std::exit(-1);
    }
    game.run();
    return 0;
}
