#include "game/RunGame.h"

int main()
{
    runGame();
    return 0;
}
