#include "XDriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace xdriver {

double monotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {

// Windows come and go while the driver looks at them; a request about a window that has just
// vanished must not end the test process through Xlib's default handler. The handler is set
// around every request because other X clients of the process (GLFW) reset it to the default.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display), previous_(XSetErrorHandler(ignoreXError)) {}
    ~ErrorTrap()
    {
        if (display_) {
            XSync(display_, False);
        }
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    Display* display_;
    XErrorHandler previous_;
};

std::string latin1ToUtf8(const unsigned char* text, unsigned long length)
{
    std::string result;
    for (unsigned long i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

bool readProperty(Display* display, Window window, Atom property, Atom& type, int& format,
                  std::vector<unsigned char>& data, unsigned long& items)
{
    unsigned long remaining = 0;
    unsigned char* value = nullptr;
    type = None;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type, &format, &items,
                           &remaining, &value) != Success) {
        return false;
    }
    if (!value || type == None) {
        if (value) {
            XFree(value);
        }
        return false;
    }
    // Format 32 items are handed out as longs whatever their size on the wire.
    size_t bytes = format == 32 ? items * sizeof(long) : items * (format / 8);
    data.assign(value, value + bytes);
    XFree(value);
    return true;
}

std::string readTitle(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long items;
    std::vector<unsigned char> data;
    Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (readProperty(display, window, netWmName, type, format, data, items) && type == utf8 && format == 8) {
        return std::string(data.begin(), data.end());
    }
    if (readProperty(display, window, XA_WM_NAME, type, format, data, items) && format == 8) {
        if (type == XA_STRING) {
            return latin1ToUtf8(data.data(), data.size());
        }
        return std::string(data.begin(), data.end());
    }
    return "";
}

pid_t readPid(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long items;
    std::vector<unsigned char> data;
    Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    if (readProperty(display, window, netWmPid, type, format, data, items) && format == 32 && items >= 1) {
        long pid = 0;
        std::copy(data.begin(), data.begin() + sizeof(long), reinterpret_cast<unsigned char*>(&pid));
        return static_cast<pid_t>(pid);
    }
    return 0;
}

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

// Copies a rectangle of the root window into a FreeImage bitmap, clipped to the screen.
FIBITMAP* grabRoot(Display* display, int x, int y, int width, int height)
{
    Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes;
    if (!XGetWindowAttributes(display, root, &rootAttributes)) {
        return nullptr;
    }
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(rootAttributes.width, x + width), y1 = std::min(rootAttributes.height, y + height);
    if (x1 <= x0 || y1 <= y0) {
        return nullptr;
    }
    XImage* image = XGetImage(display, root, x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
    if (!image) {
        return nullptr;
    }
    FIBITMAP* bitmap = FreeImage_Allocate(image->width, image->height, 24);
    if (bitmap) {
        auto channel = [](unsigned long pixel, unsigned long mask) -> BYTE {
            if (!mask) {
                return 0;
            }
            int shift = 0;
            while (!(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return static_cast<BYTE>(((pixel >> shift) & mask) * 255 / mask);
        };
        for (int row = 0; row < image->height; ++row) {
            // FreeImage keeps the bottom row first.
            BYTE* line = FreeImage_GetScanLine(bitmap, image->height - 1 - row);
            for (int column = 0; column < image->width; ++column) {
                unsigned long pixel = XGetPixel(image, column, row);
                line[column * 3 + FI_RGBA_RED] = channel(pixel, image->red_mask);
                line[column * 3 + FI_RGBA_GREEN] = channel(pixel, image->green_mask);
                line[column * 3 + FI_RGBA_BLUE] = channel(pixel, image->blue_mask);
            }
        }
    }
    XDestroyImage(image);
    return bitmap;
}

}  // namespace

XDriver::XDriver(const std::string& displayName)
{
    display_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
}

XDriver::~XDriver()
{
    destroySecondPointer();
    if (display_) {
        XCloseDisplay(display_);
    }
}

void XDriver::sync()
{
    if (display_) {
        XSync(display_, False);
    }
}

std::vector<WindowInfo> XDriver::topLevelWindows()
{
    std::vector<WindowInfo> result;
    if (!display_) {
        return result;
    }
    // A window may go while it is looked at (a program's short-lived hidden window): its error
    // must not end the program that looks.
    ErrorTrap trap(display_);
    for (Window child : childrenOf(display_, DefaultRootWindow(display_))) {
        WindowInfo info = windowInfo(child);
        if (info.title.empty() && info.pid == 0) {
            // A window manager's frame: the client window is one level down.
            for (Window inner : childrenOf(display_, child)) {
                WindowInfo innerInfo = windowInfo(inner);
                if (!innerInfo.title.empty() || innerInfo.pid != 0) {
                    result.push_back(innerInfo);
                }
            }
            continue;
        }
        result.push_back(info);
    }
    return result;
}

WindowInfo XDriver::windowInfo(WindowId window)
{
    WindowInfo info;
    info.id = window;
    if (!display_) {
        return info;
    }
    ErrorTrap trap(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) {
        return info;
    }
    info.width = attributes.width;
    info.height = attributes.height;
    info.viewable = attributes.map_state == IsViewable;
    Window child;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &info.x, &info.y, &child);
    info.title = readTitle(display_, window);
    info.pid = readPid(display_, window);
    return info;
}

std::string XDriver::windowTitle(WindowId window)
{
    if (!display_) {
        return "";
    }
    ErrorTrap trap(display_);
    return readTitle(display_, window);
}

bool XDriver::windowExists(WindowId window)
{
    if (!display_) {
        return false;
    }
    ErrorTrap trap(display_);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

WindowId XDriver::waitForWindowOfPid(pid_t pid, double timeoutSeconds)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    do {
        for (const WindowInfo& info : topLevelWindows()) {
            if (info.pid == pid && info.viewable) {
                return info.id;
            }
        }
        sleepSeconds(0.02);
    } while (monotonicSeconds() < deadline);
    return 0;
}

WindowId XDriver::waitForWindowTitled(const std::string& title, double timeoutSeconds)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    do {
        for (const WindowInfo& info : topLevelWindows()) {
            if (info.title == title && info.viewable) {
                return info.id;
            }
        }
        sleepSeconds(0.02);
    } while (monotonicSeconds() < deadline);
    return 0;
}

void XDriver::focus(WindowId window)
{
    if (!display_) {
        return;
    }
    ErrorTrap trap(display_);
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

bool XDriver::sendKey(const std::string& keysymName, bool pressed)
{
    if (!display_) {
        return false;
    }
    ErrorTrap trap(display_);
    KeySym keysym = XStringToKeysym(keysymName.c_str());
    if (keysym == NoSymbol) {
        return false;
    }
    KeyCode keycode = XKeysymToKeycode(display_, keysym);
    if (keycode == 0) {
        return false;
    }
    XTestFakeKeyEvent(display_, keycode, pressed ? True : False, CurrentTime);
    XSync(display_, False);
    return true;
}

bool XDriver::keyDown(const std::string& keysymName)
{
    return sendKey(keysymName, true);
}

bool XDriver::keyUp(const std::string& keysymName)
{
    return sendKey(keysymName, false);
}

bool XDriver::tapKey(const std::string& keysymName)
{
    return sendKey(keysymName, true) && sendKey(keysymName, false);
}

void XDriver::movePointerTo(int rootX, int rootY)
{
    if (display_) {
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XSync(display_, False);
    }
}

void XDriver::movePointerBy(int dx, int dy)
{
    if (display_) {
        XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
        XSync(display_, False);
    }
}

void XDriver::pointerButton(int button, bool pressed)
{
    if (display_) {
        XTestFakeButtonEvent(display_, static_cast<unsigned int>(button), pressed ? True : False, CurrentTime);
        XSync(display_, False);
    }
}

void XDriver::clickPointer(int button)
{
    pointerButton(button, true);
    pointerButton(button, false);
}

PointerPosition XDriver::queryPointer(WindowId window)
{
    PointerPosition position;
    if (!display_) {
        return position;
    }
    ErrorTrap trap(display_);
    Window root, child;
    unsigned int mask;
    Window target = window ? window : DefaultRootWindow(display_);
    position.sameScreen = XQueryPointer(display_, target, &root, &child, &position.rootX, &position.rootY,
                                        &position.windowX, &position.windowY, &mask) != 0;
    return position;
}

bool XDriver::createSecondPointer()
{
    if (secondMasterPointer_ != 0) {
        return true;
    }
    if (!display_) {
        return false;
    }
    ErrorTrap trap(display_);
    int opcode, event, error;
    if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error)) {
        return false;
    }
    secondDisplay_ = XOpenDisplay(DisplayString(display_));
    if (!secondDisplay_) {
        return false;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(secondDisplay_, &major, &minor) != Success) {
        destroySecondPointer();
        return false;
    }

    // A name of its own, so two drivers on one server never mix up their pointers.
    static std::atomic<int> counter{0};
    std::string name = "xdriver-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    XIAddMasterInfo add;
    add.type = XIAddMaster;
    add.name = const_cast<char*>(name.c_str());
    add.send_core = True;
    add.enable = True;
    XIChangeHierarchy(secondDisplay_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
    XSync(secondDisplay_, False);

    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(secondDisplay_, XIAllMasterDevices, &count);
    const std::string pointerName = name + " pointer";
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XIMasterPointer && pointerName == devices[i].name) {
            secondMasterPointer_ = devices[i].deviceid;
        }
    }
    XIFreeDeviceInfo(devices);
    if (secondMasterPointer_ == 0) {
        destroySecondPointer();
        return false;
    }
    // XTest input of this connection now goes through the new master's own XTEST slave.
    XISetClientPointer(secondDisplay_, None, secondMasterPointer_);
    XSync(secondDisplay_, False);
    return true;
}

void XDriver::moveSecondPointerBy(int dx, int dy)
{
    if (secondDisplay_ && secondMasterPointer_) {
        XTestFakeRelativeMotionEvent(secondDisplay_, dx, dy, CurrentTime);
        XSync(secondDisplay_, False);
    }
}

void XDriver::secondPointerButton(int button, bool pressed)
{
    if (secondDisplay_ && secondMasterPointer_) {
        XTestFakeButtonEvent(secondDisplay_, static_cast<unsigned int>(button), pressed ? True : False, CurrentTime);
        XSync(secondDisplay_, False);
    }
}

void XDriver::clickSecondPointer(int button)
{
    secondPointerButton(button, true);
    secondPointerButton(button, false);
}

void XDriver::destroySecondPointer()
{
    if (secondDisplay_ && secondMasterPointer_) {
        ErrorTrap trap(secondDisplay_);
        XIRemoveMasterInfo remove;
        remove.type = XIRemoveMaster;
        remove.deviceid = secondMasterPointer_;
        remove.return_mode = XIFloating;
        XIChangeHierarchy(secondDisplay_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
        XSync(secondDisplay_, False);
    }
    secondMasterPointer_ = 0;
    if (secondDisplay_) {
        XCloseDisplay(secondDisplay_);
        secondDisplay_ = nullptr;
    }
}

void XDriver::requestClose(WindowId window)
{
    if (!display_) {
        return;
    }
    ErrorTrap trap(display_);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

bool XDriver::saveScreenshot(WindowId window, const std::string& pngPath)
{
    if (!display_) {
        return false;
    }
    ErrorTrap trap(display_);
    int x = 0, y = 0, width, height;
    if (window) {
        WindowInfo info = windowInfo(window);
        if (info.width == 0) {
            return false;
        }
        x = info.x;
        y = info.y;
        width = info.width;
        height = info.height;
    } else {
        width = DisplayWidth(display_, DefaultScreen(display_));
        height = DisplayHeight(display_, DefaultScreen(display_));
    }
    FIBITMAP* bitmap = grabRoot(display_, x, y, width, height);
    if (!bitmap) {
        return false;
    }
    bool saved = FreeImage_Save(FIF_PNG, bitmap, pngPath.c_str(), PNG_DEFAULT) != 0;
    FreeImage_Unload(bitmap);
    return saved;
}

long XDriver::pixel(WindowId window, int x, int y)
{
    if (!display_) {
        return -1;
    }
    ErrorTrap trap(display_);
    int rootX = x, rootY = y;
    if (window) {
        WindowInfo info = windowInfo(window);
        if (x < 0 || y < 0 || x >= info.width || y >= info.height) {
            return -1;
        }
        rootX += info.x;
        rootY += info.y;
    }
    FIBITMAP* bitmap = grabRoot(display_, rootX, rootY, 1, 1);
    if (!bitmap) {
        return -1;
    }
    BYTE* line = FreeImage_GetScanLine(bitmap, 0);
    long rgb = (long(line[FI_RGBA_RED]) << 16) | (long(line[FI_RGBA_GREEN]) << 8) | long(line[FI_RGBA_BLUE]);
    FreeImage_Unload(bitmap);
    return rgb;
}

}  // namespace xdriver
