#include "game/Game.h"
#include "graphics/Log.h"

int main()
{
    Game game;
    if (!game.init()) {
        endProcess(-1);
    }
    game.run();
    return 0;
}
