#pragma once
#include "entities/Entity.h"

namespace entities {

// A sliding door with a turning gear: E starts a 9-second cycle of every door (2 s opening, 5 s open, 2 s
// closing). The door leaf and the gear are taken from the level and hang below an empty root that carries the
// kinematic body.
class Door : public Entity {
public:
    Door(Entity* doorPart, Entity* gearPart, bool reversed);

    void createRigidBody() override;
    void update(float dt) override;

    float direction;  // −1 reversed, +1 otherwise: the sign of the slide along z and of the gear's turn
    float slideDistance;
    bool opening = false;
    float cycleTime = 0.0f;
    float openedSoFar = 0.0f;
    float closedSoFar = 0.0f;
    Entity* doorPart;
    Entity* gearPart;

private:
    void slide(float distance);
};

}  // namespace entities
