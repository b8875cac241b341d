// The X driver against a plain Xlib window on a private server: what the driver sends must
// arrive as the real events later tests rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "support/ProgramRunner.h"

// Xlib's macros (None, Status, ...) after every C++ header that could trip over them.
#include <FreeImage.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace {

class XDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = std::make_unique<VirtualDisplay>(640, 480);
        ASSERT_TRUE(server_->started());
        app_ = XOpenDisplay(server_->name().c_str());
        ASSERT_NE(app_, nullptr);
        driver_ = std::make_unique<xdriver::XDriver>(server_->name());
        ASSERT_TRUE(driver_->connected());

        XSetWindowAttributes attributes = {};
        attributes.background_pixel = 0x336699;
        attributes.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask | ButtonPressMask;
        window_ = XCreateWindow(app_, DefaultRootWindow(app_), 20, 30, 200, 100, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        wmDelete_ = XInternAtom(app_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(app_, window_, &wmDelete_, 1);
        XStoreName(app_, window_,
                   "Fenster schlie\xDF"
                   "en");  // Latin-1, as WM_NAME is
        XMapWindow(app_, window_);
        XSync(app_, False);
        waitFor([](const XEvent& e) { return e.type == MapNotify; });
        XClearWindow(app_, window_);
        XSync(app_, False);
    }

    void TearDown() override
    {
        driver_.reset();
        if (app_) {
            XCloseDisplay(app_);
        }
        server_.reset();
    }

    // Reads the test window's events until one is accepted; false after a generous timeout.
    bool waitFor(const std::function<bool(const XEvent&)>& accept, double timeout = 10)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout;
        while (xdriver::monotonicSeconds() < deadline) {
            while (XPending(app_)) {
                XEvent event;
                XNextEvent(app_, &event);
                if (accept(event)) {
                    return true;
                }
                if (event.type == GenericEvent) {
                    XFreeEventData(app_, &event.xcookie);
                }
            }
            xdriver::sleepSeconds(0.01);
        }
        return false;
    }

    std::unique_ptr<VirtualDisplay> server_;
    Display* app_ = nullptr;
    std::unique_ptr<xdriver::XDriver> driver_;
    Window window_ = 0;
    Atom wmDelete_ = 0;
};

}  // namespace

TEST_F(XDriverTest, FindsWindowsByTitleInEitherEncoding)
{
    EXPECT_EQ(driver_->waitForWindowTitled("Fenster schließen", 5), window_);
    const char utf8[] = "Zweites Fenster \xC3\xA4";
    XChangeProperty(app_, window_, XInternAtom(app_, "_NET_WM_NAME", False), XInternAtom(app_, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8), sizeof utf8 - 1);
    XSync(app_, False);
    EXPECT_EQ(driver_->windowTitle(window_), utf8);
    xdriver::WindowInfo info = driver_->windowInfo(window_);
    EXPECT_EQ(info.x, 20);
    EXPECT_EQ(info.y, 30);
    EXPECT_EQ(info.width, 200);
    EXPECT_EQ(info.height, 100);
    EXPECT_TRUE(info.viewable);
    EXPECT_EQ(driver_->waitForWindowTitled("no such window", 0.1), 0u);
}

TEST_F(XDriverTest, FindsWindowsByProcessId)
{
    long pid = 4242;
    XChangeProperty(app_, window_, XInternAtom(app_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XSync(app_, False);
    EXPECT_EQ(driver_->waitForWindowOfPid(4242, 5), window_);
    EXPECT_EQ(driver_->waitForWindowOfPid(4243, 0.1), 0u);
}

TEST_F(XDriverTest, KeysReachTheFocusedWindow)
{
    driver_->focus(window_);
    ASSERT_TRUE(driver_->tapKey("Escape"));
    KeyCode escape = XKeysymToKeycode(app_, XK_Escape);
    EXPECT_TRUE(waitFor([&](const XEvent& e) { return e.type == KeyPress && e.xkey.keycode == escape; }));
    EXPECT_TRUE(waitFor([&](const XEvent& e) { return e.type == KeyRelease && e.xkey.keycode == escape; }));
    EXPECT_FALSE(driver_->tapKey("NoSuchKeyName"));
}

TEST_F(XDriverTest, CorePointerMovesAndClicks)
{
    driver_->movePointerTo(70, 80);
    xdriver::PointerPosition position = driver_->queryPointer(window_);
    EXPECT_EQ(position.rootX, 70);
    EXPECT_EQ(position.windowX, 50);
    EXPECT_EQ(position.windowY, 50);
    driver_->movePointerBy(5, -10);
    position = driver_->queryPointer();
    EXPECT_EQ(position.rootX, 75);
    EXPECT_EQ(position.rootY, 70);
    driver_->clickPointer(1);
    EXPECT_TRUE(waitFor([](const XEvent& e) { return e.type == ButtonPress && e.xbutton.button == 1; }));
}

TEST_F(XDriverTest, SecondPointerSendsRawEventsFromAnotherDevice)
{
    int opcode, event, error;
    ASSERT_TRUE(XQueryExtension(app_, "XInputExtension", &opcode, &event, &error));
    int major = 2, minor = 2;
    ASSERT_EQ(XIQueryVersion(app_, &major, &minor), Success);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    // Master devices only: each motion then arrives once, with the physical device as source.
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(app_, DefaultRootWindow(app_), &mask, 1);
    XSync(app_, False);

    auto rawMotionSource = [&](int& source) {
        XSync(app_, False);
        return waitFor([&](const XEvent& e) {
            XGenericEventCookie cookie = e.xcookie;
            if (e.type != GenericEvent || cookie.extension != opcode || !XGetEventData(app_, &cookie)) {
                return false;
            }
            bool raw = cookie.evtype == XI_RawMotion;
            if (raw) {
                source = static_cast<XIRawEvent*>(cookie.data)->sourceid;
            }
            XFreeEventData(app_, &cookie);
            return raw;
        });
    };

    auto discardPending = [&] { waitFor([](const XEvent&) { return false; }, 0.2); };

    driver_->movePointerBy(3, 0);
    int coreSource = 0;
    ASSERT_TRUE(rawMotionSource(coreSource));

    discardPending();
    ASSERT_TRUE(driver_->createSecondPointer());
    EXPECT_NE(driver_->secondPointerId(), 0);
    driver_->moveSecondPointerBy(4, 0);
    int secondSource = 0;
    ASSERT_TRUE(rawMotionSource(secondSource));
    EXPECT_NE(secondSource, coreSource);

    // Back to the core pointer: its own source again.
    discardPending();
    driver_->movePointerBy(-3, 0);
    int again = 0;
    ASSERT_TRUE(rawMotionSource(again));
    EXPECT_EQ(again, coreSource);
}

TEST_F(XDriverTest, CloseRequestArrivesAsWmDeleteWindow)
{
    driver_->requestClose(window_);
    EXPECT_TRUE(waitFor([&](const XEvent& e) {
        return e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == wmDelete_;
    }));
}

TEST_F(XDriverTest, ScreenshotsShowWhatIsOnScreen)
{
    EXPECT_EQ(driver_->pixel(window_, 10, 10), 0x336699);
    EXPECT_EQ(driver_->pixel(window_, 200, 10), -1);

    char pattern[] = "/tmp/xdriver-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/window.png";
    ASSERT_TRUE(driver_->saveScreenshot(window_, path));
    FIBITMAP* image = FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(image), 200u);
    EXPECT_EQ(FreeImage_GetHeight(image), 100u);
    RGBQUAD colour;
    ASSERT_TRUE(FreeImage_GetPixelColor(image, 5, 5, &colour));
    EXPECT_EQ(colour.rgbRed, 0x33);
    EXPECT_EQ(colour.rgbGreen, 0x66);
    EXPECT_EQ(colour.rgbBlue, 0x99);
    FreeImage_Unload(image);

    const std::string rootPath = std::string(pattern) + "/root.png";
    ASSERT_TRUE(driver_->saveScreenshot(0, rootPath));
    image = FreeImage_Load(FIF_PNG, rootPath.c_str(), PNG_DEFAULT);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(image), 640u);
    EXPECT_EQ(FreeImage_GetHeight(image), 480u);
    FreeImage_Unload(image);
    std::remove(path.c_str());
    std::remove(rootPath.c_str());
    std::remove(pattern);
}

TEST_F(XDriverTest, VanishedWindowsAreNoError)
{
    XDestroyWindow(app_, window_);
    XSync(app_, False);
    EXPECT_FALSE(driver_->windowExists(window_));
    EXPECT_EQ(driver_->windowInfo(window_).width, 0);
    EXPECT_EQ(driver_->windowTitle(window_), "");
    driver_->focus(window_);
    driver_->requestClose(window_);
    EXPECT_EQ(driver_->pixel(window_, 1, 1), -1);
    EXPECT_FALSE(driver_->saveScreenshot(window_, "/tmp/never-written.png"));
    EXPECT_TRUE(driver_->topLevelWindows().empty());
}
