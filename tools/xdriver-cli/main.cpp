// Shell front end of the X driver: lets scripts find a program's window, wait for its first
// frame, take a screenshot and press keys, on the display named by $DISPLAY.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "XDriver.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: xdriver-cli list\n"
                         "       xdriver-cli wait-window <pid> <timeout seconds>\n"
                         "       xdriver-cli wait-title-change <window> <current title> <timeout seconds>\n"
                         "       xdriver-cli screenshot <window|root> <file.png>\n"
                         "       xdriver-cli key <window> <keysym>\n"
                         "       xdriver-cli key-down <window> <keysym>\n"
                         "       xdriver-cli key-up <keysym>\n"
                         "       xdriver-cli close <window>\n");
    return 2;
}

xdriver::WindowId windowArgument(const std::string& text)
{
    return text == "root" ? 0 : std::strtoul(text.c_str(), nullptr, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    xdriver::XDriver x;
    if (!x.connected()) {
        std::fprintf(stderr, "xdriver-cli: cannot open the display\n");
        return 1;
    }
    if (command == "list" && argc == 2) {
        for (const xdriver::WindowInfo& w : x.topLevelWindows()) {
            std::printf("%lu pid=%d %dx%d+%d+%d %s \"%s\"\n", w.id, static_cast<int>(w.pid), w.width, w.height, w.x,
                        w.y, w.viewable ? "viewable" : "unmapped", w.title.c_str());
        }
        return 0;
    }
    if (command == "wait-window" && argc == 4) {
        xdriver::WindowId window = x.waitForWindowOfPid(std::atoi(argv[2]), std::atof(argv[3]));
        if (!window) {
            return 1;
        }
        std::printf("%lu\n", window);
        return 0;
    }
    if (command == "wait-title-change" && argc == 5) {
        const std::string old = argv[3];
        std::string title = x.waitForTitle(
            windowArgument(argv[2]), [&](const std::string& t) { return !t.empty() && t != old; }, std::atof(argv[4]));
        std::printf("%s\n", title.c_str());
        return title.empty() || title == old ? 1 : 0;
    }
    if (command == "screenshot" && argc == 4) {
        return x.saveScreenshot(windowArgument(argv[2]), argv[3]) ? 0 : 1;
    }
    if (command == "key" && argc == 4) {
        xdriver::WindowId window = windowArgument(argv[2]);
        if (window) {
            x.focus(window);
        }
        return x.tapKey(argv[3]) ? 0 : 1;
    }
    // A game that polls key state between frames misses a tap; it sees a key held across a poll.
    if (command == "key-down" && argc == 4) {
        xdriver::WindowId window = windowArgument(argv[2]);
        if (window) {
            x.focus(window);
        }
        return x.keyDown(argv[3]) ? 0 : 1;
    }
    if (command == "key-up" && argc == 3) {
        return x.keyUp(argv[2]) ? 0 : 1;
    }
    if (command == "close" && argc == 3) {
        x.requestClose(windowArgument(argv[2]));
        return 0;
    }
    return usage();
}
