#include <gtest/gtest.h>

// Before Xlib, whose None macro would clash with the runner's names.
#include "support/ProgramRunner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace {

const std::wstring kCaption = L"Fenster schlie\u00DFen";
const std::wstring kText = L"Fenster wird geschlossen. Dieses Event wurde \u00FCber die Windows API abgefangen hihihi :).";
const char kCaptionUtf8[] = "Fenster schlie\xC3\x9F" "en";

// The box blocks its caller, so it runs in a child process on its own display while the test
// drives it from outside, like a person at the screen.
class MessageBoxOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.started()) << "no Xvfb";
        ASSERT_TRUE(driver_.connected());
    }

    void TearDown() override
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }

    void showInChild()
    {
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            setenv("DISPLAY", display_.name().c_str(), 1);
            _exit(showMessageBox(kCaption, kText) ? 0 : 3);
        }
    }

    // Exit status of the child, or -1 when it has not ended within the time.
    int waitForChild(double timeoutSeconds)
    {
        const double deadline = xdriver::monotonicSeconds() + timeoutSeconds;
        do {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            xdriver::sleepSeconds(0.02);
        } while (xdriver::monotonicSeconds() < deadline);
        return -1;
    }

    Display* nativeDisplay() { return static_cast<Display*>(driver_.nativeDisplay()); }

    std::vector<Window> children(Window window)
    {
        Window root, parent;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(nativeDisplay(), window, &root, &parent, &list, &count) && list) {
            result.assign(list, list + count);
            XFree(list);
        }
        return result;
    }

    Window childTitled(Window window, const std::string& title)
    {
        for (Window child : children(window)) {
            if (driver_.windowTitle(child) == title) {
                return child;
            }
        }
        return 0;
    }

    bool waitForFocus(Window window, double timeoutSeconds)
    {
        const double deadline = xdriver::monotonicSeconds() + timeoutSeconds;
        do {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(nativeDisplay(), &focused, &revert);
            if (focused == window) {
                return true;
            }
            xdriver::sleepSeconds(0.02);
        } while (xdriver::monotonicSeconds() < deadline);
        return false;
    }

    void clickOn(Window window)
    {
        const xdriver::WindowInfo info = driver_.windowInfo(window);
        driver_.movePointerTo(info.x + info.width / 2, info.y + info.height / 2);
        driver_.clickPointer(1);
        driver_.sync();
    }

    VirtualDisplay display_;
    xdriver::XDriver driver_{display_.name()};
    pid_t child_ = -1;
};

TEST_F(MessageBoxOnDisplay, ShowsCaptionTextAndButton)
{
    showInChild();
    const xdriver::WindowId box = driver_.waitForWindowTitled(kCaptionUtf8, 60);
    ASSERT_NE(box, 0u);

    // The old-style name carries the caption as Latin-1 for tools that do not read UTF-8 names.
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(nativeDisplay(), box, &name));
    EXPECT_STREQ(name, "Fenster schlie\xDF" "en");
    XFree(name);

    const Window label = childTitled(box, "Fenster wird geschlossen. Dieses Event wurde \xC3\xBC" "ber die Windows "
                                          "API abgefangen hihihi :).");
    EXPECT_NE(label, 0u);
    EXPECT_NE(childTitled(box, "OK"), 0u);

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* value = nullptr;
    ASSERT_EQ(XGetWindowProperty(nativeDisplay(), box, XInternAtom(nativeDisplay(), "_NET_WM_STATE", False), 0, 16,
                                 False, XA_ATOM, &type, &format, &items, &remaining, &value),
              Success);
    bool modal = false;
    const Atom modalAtom = XInternAtom(nativeDisplay(), "_NET_WM_STATE_MODAL", False);
    for (unsigned long i = 0; i < items; ++i) {
        modal = modal || reinterpret_cast<Atom*>(value)[i] == modalAtom;
    }
    if (value) {
        XFree(value);
    }
    EXPECT_TRUE(modal);

    // Neither other keys nor clicks beside the button dismiss it.
    ASSERT_TRUE(waitForFocus(box, 30));
    driver_.tapKey("a");
    driver_.tapKey("space");
    if (label != 0) {
        clickOn(label);
    }
    EXPECT_EQ(waitForChild(0.5), -1);
    EXPECT_TRUE(driver_.windowExists(box));

    driver_.tapKey("Return");
    EXPECT_EQ(waitForChild(30), 0);
}

TEST_F(MessageBoxOnDisplay, EveryWayOfDismissingEndsTheBox)
{
    struct Case {
        const char* name;
        std::function<void(xdriver::WindowId box)> dismiss;
    };
    const Case cases[] = {
        {"Return", [&](xdriver::WindowId) { driver_.tapKey("Return"); }},
        {"keypad Enter", [&](xdriver::WindowId) { driver_.tapKey("KP_Enter"); }},
        {"Escape", [&](xdriver::WindowId) { driver_.tapKey("Escape"); }},
        {"click on OK", [&](xdriver::WindowId box) { clickOn(childTitled(box, "OK")); }},
        {"close request", [&](xdriver::WindowId box) { driver_.requestClose(box); }},
    };
    for (const Case& c : cases) {
        showInChild();
        const xdriver::WindowId box = driver_.waitForWindowTitled(kCaptionUtf8, 60);
        ASSERT_NE(box, 0u) << c.name;
        ASSERT_TRUE(waitForFocus(box, 30)) << c.name;
        c.dismiss(box);
        driver_.sync();
        EXPECT_EQ(waitForChild(30), 0) << c.name;
        EXPECT_FALSE(driver_.windowExists(box)) << c.name;
    }
}

TEST(MessageBox, ReturnsAtOnceWithoutADisplay)
{
    const char* display = std::getenv("DISPLAY");
    const std::string previous = display ? display : "";
    setenv("DISPLAY", ":9995", 1);
    const bool shown = showMessageBox(kCaption, kText);
    if (display) {
        setenv("DISPLAY", previous.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_FALSE(shown);
}

}  // namespace
