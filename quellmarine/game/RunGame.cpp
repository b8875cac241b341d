#include "game/RunGame.h"

void runGame()
{
}
