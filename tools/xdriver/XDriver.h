#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct _XDisplay;

// Drives an X server the way a person at the machine would: finds windows, presses keys, moves
// and clicks the core pointer and a second master pointer, asks windows to close and takes
// screenshots. Everything goes through real X requests (XTest, XInput2), so the program under
// test sees ordinary input events, raw events included.
namespace xdriver {

using WindowId = unsigned long;  // an X11 Window

struct WindowInfo {
    WindowId id = 0;
    std::string title;  // _NET_WM_NAME when set, else WM_NAME
    pid_t pid = 0;      // _NET_WM_PID, 0 when the window does not say
    int x = 0, y = 0;   // position relative to the root window
    int width = 0, height = 0;
    bool viewable = false;
};

struct PointerPosition {
    int rootX = 0, rootY = 0;
    int windowX = 0, windowY = 0;  // relative to the window asked about
    bool sameScreen = false;
};

class XDriver {
public:
    // Connects to the given display, or to $DISPLAY when the name is empty.
    explicit XDriver(const std::string& displayName = "");
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The raw Xlib connection, for checks this class does not offer.
    void* nativeDisplay() const { return display_; }
    // Waits until the server has handled every request sent so far.
    void sync();

    // Top-level windows: the children of the root window that carry a title or a PID, and,
    // below a window manager's frames, the client windows inside them.
    std::vector<WindowInfo> topLevelWindows();
    // Polls until a viewable window of that process (or with exactly that title) exists;
    // returns 0 after the timeout.
    WindowId waitForWindowOfPid(pid_t pid, double timeoutSeconds);
    WindowId waitForWindowTitled(const std::string& title, double timeoutSeconds);
    // Polls until the window's title satisfies the predicate; returns the last title seen
    // (which fails the predicate only on timeout).
    template <typename Predicate> std::string waitForTitle(WindowId window, Predicate accept, double timeoutSeconds);
    WindowInfo windowInfo(WindowId window);
    std::string windowTitle(WindowId window);
    bool windowExists(WindowId window);

    // Gives the window the keyboard focus and raises it.
    void focus(WindowId window);

    // Keys by X keysym name ("Escape", "F3", "a", "KP_0", "Control_R", ...).
    bool keyDown(const std::string& keysymName);
    bool keyUp(const std::string& keysymName);
    bool tapKey(const std::string& keysymName);

    // The core pointer.
    void movePointerTo(int rootX, int rootY);
    void movePointerBy(int dx, int dy);
    void pointerButton(int button, bool pressed);
    void clickPointer(int button = 1);
    // Where the core pointer is, relative to the root and to the given window (root if 0).
    PointerPosition queryPointer(WindowId window = 0);

    // A second master pointer with its own XTEST slave: its moves arrive as XInput2 raw events
    // from a different source device than the core pointer's. Created once; stays until the
    // driver is destroyed.
    bool createSecondPointer();
    void moveSecondPointerBy(int dx, int dy);
    void secondPointerButton(int button, bool pressed);
    void clickSecondPointer(int button = 1);
    // XInput2 device id of the second master pointer, or 0 when none was created.
    int secondPointerId() const { return secondMasterPointer_; }

    // Sends the window manager's close request (WM_PROTOCOLS / WM_DELETE_WINDOW).
    void requestClose(WindowId window);

    // Saves what is on screen inside the window (or the whole root window for 0) as a PNG.
    bool saveScreenshot(WindowId window, const std::string& pngPath);
    // Reads one pixel of the screen inside the window as 0xRRGGBB, or -1 when outside.
    long pixel(WindowId window, int x, int y);

private:
    bool sendKey(const std::string& keysymName, bool pressed);
    void destroySecondPointer();

    ::_XDisplay* display_ = nullptr;
    // The second pointer lives on a connection of its own whose client pointer is the new
    // master, so the core pointer keeps driving everything sent through display_.
    ::_XDisplay* secondDisplay_ = nullptr;
    int secondMasterPointer_ = 0;
};

double monotonicSeconds();
void sleepSeconds(double seconds);

template <typename Predicate>
std::string XDriver::waitForTitle(WindowId window, Predicate accept, double timeoutSeconds)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    std::string title = windowTitle(window);
    while (!accept(title) && monotonicSeconds() < deadline) {
        sleepSeconds(0.02);
        title = windowTitle(window);
    }
    return title;
}

}  // namespace xdriver
