#pragma once
#include <functional>

// Device ids of the raw pointer stream; 0 never names a device.
using RawPointerDevice = int;

// Decides which player's mouse a raw record belongs to. The first device seen becomes mouse A,
// the next different one mouse B; afterwards a record of A activates player 1 and one of B
// player 2. Any further device changes nothing.
void routeRawMouseRecord(RawPointerDevice device, RawPointerDevice& mouseA, RawPointerDevice& mouseB,
                         bool& player1Active, bool& player2Active);

struct _XDisplay;

// Raw motion and raw button records of every pointer device through XInput2, read on an X
// connection of its own so that GLFW's event handling never sees or loses them.
class RawPointerStream {
public:
    RawPointerStream() = default;
    ~RawPointerStream();
    RawPointerStream(const RawPointerStream&) = delete;
    RawPointerStream& operator=(const RawPointerStream&) = delete;

    // Opens the connection (to $DISPLAY when no name is given) and asks for raw pointer
    // records; false when the display or XInput2 (2.0 or later) is not available.
    bool open(const char* displayName = nullptr);
    bool isOpen() const { return display_ != nullptr; }
    void close();

    // Reads every record that has arrived so far without blocking. When `deliver` is set each
    // readable record's physical source device is handed to `onRecord`; otherwise the records
    // are only discarded. Records whose data cannot be read are skipped.
    void drain(bool deliver, const std::function<void(RawPointerDevice)>& onRecord);

private:
    _XDisplay* display_ = nullptr;
    int xiOpcode_ = 0;
};
