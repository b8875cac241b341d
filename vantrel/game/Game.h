#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;
class Renderer;
class Player;
class Level;
class KeyInput;
class PhysicsWorld;

// Identifies one physical pointer device on the raw-input stream; 0 means "no device yet".
using RawDeviceHandle = int;

// What registering the mouse for raw input asks for (usage page 1, usage 2: a mouse).
struct RawMouseDevice {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint32_t flags = 0;
    void* target = nullptr;
};

class Game {
public:
    Game();
    ~Game();

    bool init();
    bool createWindow();
    void run();
    // One frame of the loop with a given frame time, so tests can drive frames deterministically.
    void runFrame(double dt);
    void shutdown();

    // The Linux stand-in for replacing the window procedure: hooks the close request. Raw mouse
    // records are read in pollEvents from the stream that registerRawMouse opens.
    void installWindowProc();
    // The frame's event poll: GLFW's events, then the raw mouse records that arrived.
    void pollEvents();

    static void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    bool registerRawMouse();
    // Evaluates one raw mouse record coming from the given device.
    void handleRawInput(RawDeviceHandle device);

    RawMouseDevice rawMouseDevice;
    RawDeviceHandle mouseA = 0;
    RawDeviceHandle mouseB = 0;
    GLFWwindow* window = nullptr;
    bool running = false;
    Renderer* renderer = nullptr;
    Player* player1 = nullptr;
    Player* player2 = nullptr;
    std::vector<Level*>* levels = nullptr;
    Level* currentLevel = nullptr;
    KeyInput* keyInput = nullptr;
    PhysicsWorld* physicsWorld = nullptr;
    bool fullscreen = false;
};

// The largest window width or height accepted before the driver can be asked: what common drivers
// allow at most. Once the context exists, the driver's own limits are checked as well.
constexpr int32_t maxWindowDimension = 16384;

// Whether one window dimension read from options.ini can be used: 1 to maximum, or 0, which the
// window library refuses by itself. Any other value gets one console line naming the file, the
// key, the value read and the accepted range.
bool windowDimensionAccepted(const char* key, int32_t value, int32_t maximum);

// The window title of a frame: the frame rate 1/dt in fixed notation with six decimals.
std::string formatFrameRateTitle(double dt);
