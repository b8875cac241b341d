#include "platform/RawMouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

void routeRawMouseRecord(RawPointerDevice device, RawPointerDevice& mouseA, RawPointerDevice& mouseB,
                         bool& player1Active, bool& player2Active)
{
    if (mouseA == 0) {
        mouseA = device;
    } else if (device != mouseA && mouseB == 0) {
        mouseB = device;
    }
    if (device == mouseA) {
        player1Active = true;
        player2Active = false;
    } else if (device == mouseB) {
        player1Active = false;
        player2Active = true;
    }
}

RawPointerStream::~RawPointerStream()
{
    close();
}

bool RawPointerStream::open(const char* displayName)
{
    close();
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        return false;
    }
    int event = 0;
    int error = 0;
    // From 2.1 on the server hands raw records to root-window listeners even while another
    // client holds a grab, such as the implicit one of a held button over the game window.
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode_, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return false;
    }

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask;
    // Selecting on the master devices delivers each physical device's record once, with the
    // physical device as its source.
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    if (XISelectEvents(display, DefaultRootWindow(display), &mask, 1) != Success) {
        XCloseDisplay(display);
        return false;
    }
    XFlush(display);
    display_ = display;
    return true;
}

void RawPointerStream::close()
{
    if (display_) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

void RawPointerStream::drain(bool deliver, const std::function<void(RawPointerDevice)>& onRecord)
{
    if (!display_) {
        return;
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xiOpcode_) {
            continue;
        }
        if (!XGetEventData(display_, cookie)) {
            continue;
        }
        if (deliver && (cookie->evtype == XI_RawMotion || cookie->evtype == XI_RawButtonPress ||
                        cookie->evtype == XI_RawButtonRelease)) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            if (raw->sourceid != 0) {
                onRecord(raw->sourceid);
            }
        }
        XFreeEventData(display_, cookie);
    }
}
