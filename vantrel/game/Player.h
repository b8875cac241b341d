#pragma once
#include <cstdint>
#include <string>

struct GLFWwindow;
class Level;
class Camera;

// One of the two players: hit points, throw charge, the object in hand, the hit cooldown
// and the input latches. The camera it is bound to carries the rest (number, floor state,
// jump counter, body object, physics world).
class Player {
public:
    Player(GLFWwindow* window, Level* level);
    ~Player();

    void setCamera(Camera* camera);
    void update(float dt);

    void handleKeys(float dt);
    void handleMouse(double cursorX, double cursorY, float dt);
    void tryPickUp();
    void carryHeldObject();
    void checkHits(float dt);
    // Both return 0 for a name the level or the physics world does not know.
    float getObjectSpeed(std::string name);
    float getObjectMass(std::string name);

    bool active = false;
    int32_t hitPoints = 100;
    float throwPower = 0.0f;
    GLFWwindow* window = nullptr;
    double lastCursorX = 0.0;
    double lastCursorY = 0.0;
    // False until an update has read the cursor, so the first look delta counts as 0.
    bool lastCursorKnown = false;
    bool leftButtonDown = false;
    bool pickKeyDown1 = false;
    bool pickKeyDown2 = false;
    bool pickedThisFrame = false;
    float hitCooldown = 0.0f;
    Level* level = nullptr;
    int32_t heldBodyIndex = -1;
    Camera* camera = nullptr;
    int32_t moveKeyCount1 = 0;
    bool moveKeys1[4] = {false, false, false, false};  // W, A, S, D
    int32_t moveKeyCount2 = 0;
    bool moveKeys2[4] = {false, false, false, false};  // Up, Left, Down, Right
};
