#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "XDriver.h"

// Each test program names the run folder and program of the game it tests.
#ifndef TEST_RUN_DIR
#define TEST_RUN_DIR ""
#endif
#ifndef TEST_PROGRAM
#define TEST_PROGRAM ""
#endif

// Which X display the program under test gets.
enum class ProgramDisplay {
    Private,  // a fresh Xvfb of its own: no other test can take its focus or move its pointer
    Current,  // whatever $DISPLAY names
    Unset,    // DISPLAY unset
};

// A virtual X server (Xvfb with GLX) that lives as long as the object.
class VirtualDisplay {
public:
    VirtualDisplay(int width = 1280, int height = 1024);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool started() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // e.g. ":104"

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Starts one program in a private copy of a run folder and watches it: its standard input is
// closed, its standard output and error are collected, and every wait has a timeout after
// which the program is killed, so no test can hang on it.
class ProgramRunner {
public:
    // Copies runDir (by default the run folder of the game that this test program tests,
    // TEST_RUN_DIR) into a fresh temporary folder; the program is started from there with that
    // folder as working directory.
    explicit ProgramRunner(const std::string& runDir = TEST_RUN_DIR, const std::string& program = TEST_PROGRAM);
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    // The private copy; change it before start().
    const std::string& runDir() const { return runDir_; }
    std::string path(const std::string& relative) const { return runDir_ + "/" + relative; }
    void writeFile(const std::string& relative, const std::string& content);
    std::string readFile(const std::string& relative) const;  // "" when it cannot be read
    void removeFile(const std::string& relative);
    // Gives the private copy another name (say, one with bytes a terminal acts on) in the same
    // temporary folder; false when it cannot be renamed or the program has started.
    bool renameRunDir(const std::string& name);
    void setEnv(const std::string& name, const std::string& value);
    void unsetEnv(const std::string& name);
    // Runs the program without the capabilities that let root read any file, so that a file
    // without read permission is refused to it as to any other user (tests run as root in CI).
    void withoutReadingEveryFile() { limitFileAccess_ = true; }

    // Starts the private X server ahead of the program, so that a test can arrange it through x()
    // (say, put the pointer somewhere) before the program connects; start() then uses that one.
    bool startPrivateDisplay();
    bool start(ProgramDisplay display = ProgramDisplay::Private);
    pid_t pid() const { return pid_; }
    // The display the program runs on ("" with ProgramDisplay::Unset).
    const std::string& displayName() const { return displayName_; }
    // A driver connected to the program's display (opened on first use).
    xdriver::XDriver& x();

    // Waits for a whole line of standard output equal to `line` / containing `part`. A line is
    // looked for from the offset `from` on, which must be where a line begins.
    bool waitForLine(const std::string& line, double timeoutSeconds = 60, size_t from = 0);
    bool waitForOutput(const std::string& part, double timeoutSeconds = 60);
    // Waits until the program's window is viewable; 0 on timeout.
    xdriver::WindowId waitForWindow(double timeoutSeconds = 60);
    // Waits until the window's title is the frame rate ("Window" replaced by the first frame).
    bool waitForFirstFrame(double timeoutSeconds = 60);
    // Waits until the title (the frame rate) of `window` has changed `frames` times: that many
    // frames have run since. False if it stood still for `timeoutSeconds` once.
    bool waitForFrames(xdriver::WindowId window, int frames, double timeoutSeconds = 60);

    // Reads what the program wrote so far without waiting.
    void pump();
    const std::string& output() const { return stdout_; }
    const std::string& errors() const { return stderr_; }
    std::vector<std::string> outputLines() const;

    bool running();
    // Waits for the program to end and returns its exit status (0..255), or -1 when it did
    // not end in time (it is then killed) or ended by a signal (see terminationSignal()).
    // In sanitizer builds a leak of ours or a sanitizer error also fails the current test.
    int waitForExit(double timeoutSeconds = 60);
    int terminationSignal() const { return signal_; }
    void kill();

    // Output and errors, for failure messages.
    std::string report() const;

private:
    // Adds a test failure for sanitizer errors and for leaks whose allocation stack passes
    // through our own code; called once the program has ended on its own.
    void checkSanitizerReports();
    bool limitFileAccess_ = false;
    void readAvailable(int timeoutMs);
    void closePipes();

    std::string program_;
    std::string runDir_;
    std::string tempRoot_;
    std::vector<std::pair<std::string, std::string>> envChanges_;  // value "\x01" = unset
    std::unique_ptr<VirtualDisplay> virtualDisplay_;
    std::unique_ptr<xdriver::XDriver> driver_;
    std::string displayName_;
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int stderrFd_ = -1;
    std::string stdout_;
    std::string stderr_;
    bool exited_ = false;
    int exitStatus_ = -1;
    int signal_ = 0;
};

// The leak reports (LeakSanitizer's blocks) in the text that name a frame of our own code: a
// source file under sourceRoot, or the program itself.
std::string leaksOfOurs(const std::string& errors, const std::string& sourceRoot, const std::string& programPath);

// The runner's run folder as the game's console line shows it (links resolved): the one byte a
// terminal acts on that a test puts in the folder's name, ESC, written out as \x1b.
std::string shownRunFolder(const ProgramRunner& game);

// True when the text is a frame rate as the title shows it: digits, a point, six digits.
bool isFrameRateTitle(const std::string& title);
