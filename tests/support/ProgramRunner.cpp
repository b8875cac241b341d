#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;
using xdriver::monotonicSeconds;

namespace {

// Waits for a child without blocking for longer than the timeout; true when it was reaped.
bool reapWithin(pid_t pid, double timeoutSeconds, int& status)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    while (true) {
        pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR)) {
            return result == pid;
        }
        if (monotonicSeconds() >= deadline) {
            return false;
        }
        xdriver::sleepSeconds(0.005);
    }
}

}  // namespace

std::string leaksOfOurs(const std::string& errors, const std::string& sourceRoot, const std::string& programPath)
{
    std::string result;
    std::istringstream in(errors);
    std::string line, block;
    bool inBlock = false, ours = false;
    auto finish = [&] {
        if (inBlock && ours) {
            result += block + "\n";
        }
        inBlock = ours = false;
        block.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("Direct leak of ", 0) == 0 || line.rfind("Indirect leak of ", 0) == 0) {
            finish();
            inBlock = true;
        } else if (!inBlock) {
            continue;
        } else if (line.empty()) {
            finish();
            continue;
        }
        block += line + "\n";
        if (line.find(sourceRoot) != std::string::npos || line.find("(" + programPath + "+") != std::string::npos) {
            ours = true;
        }
    }
    finish();
    return result;
}

bool isFrameRateTitle(const std::string& title)
{
    size_t point = title.find('.');
    if (point == std::string::npos || point == 0 || title.size() != point + 7) {
        return false;
    }
    for (size_t i = 0; i < title.size(); ++i) {
        if (i != point && (title[i] < '0' || title[i] > '9')) {
            return false;
        }
    }
    return true;
}

VirtualDisplay::VirtualDisplay(int width, int height)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string displayFd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        // Only the write end may survive exec; Xvfb reports the display it took through it.
        fcntl(fds[1], F_SETFD, 0);
        int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, 0);
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        setpgid(0, 0);
        // No key repeat: a key held over a slow frame would otherwise reach the game as a
        // press and a repeat in one event poll, and games that act on the last key event of a
        // poll would see only the repeat. The test's timing must not decide what a key does.
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", "-r", "+extension", "GLX", "+extension", "XInputExtension", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    const double deadline = monotonicSeconds() + 30;
    while (monotonicSeconds() < deadline) {
        pollfd pfd{fds[0], POLLIN, 0};
        if (poll(&pfd, 1, 100) <= 0) {
            continue;
        }
        char buffer[32];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        number.append(buffer, static_cast<size_t>(n));
        if (number.find('\n') != std::string::npos) {
            break;
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) {
        number.pop_back();
    }
    if (number.empty()) {
        kill(pid_, SIGKILL);
        int status;
        reapWithin(pid_, 5, status);
        pid_ = -1;
        return;
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        if (!reapWithin(pid_, 5, status)) {
            kill(pid_, SIGKILL);
            reapWithin(pid_, 5, status);
        }
    }
}

ProgramRunner::ProgramRunner(const std::string& runDir, const std::string& program) : program_(program)
{
    char pattern[] = "/tmp/games-run-XXXXXX";
    if (char* made = mkdtemp(pattern)) {
        tempRoot_ = made;
        runDir_ = tempRoot_ + "/run";
        std::error_code error;
        fs::copy(runDir, runDir_, fs::copy_options::recursive, error);
    }
}

ProgramRunner::~ProgramRunner()
{
    if (pid_ > 0 && !exited_) {
        kill();
    }
    closePipes();
    // The connection must go before its server does, or Xlib ends the process.
    driver_.reset();
    virtualDisplay_.reset();
    if (!tempRoot_.empty()) {
        std::error_code error;
        fs::remove_all(tempRoot_, error);
    }
}

std::string ProgramRunner::readFile(const std::string& relative) const
{
    std::ifstream in(path(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ProgramRunner::writeFile(const std::string& relative, const std::string& content)
{
    fs::path target = path(relative);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // A replaced program stays executable.
    fs::file_status old = fs::status(target, error);
    fs::remove(target, error);
    std::ofstream(target, std::ios::binary) << content;
    if (fs::exists(old)) {
        fs::permissions(target, old.permissions(), error);
    }
}

void ProgramRunner::removeFile(const std::string& relative)
{
    std::error_code error;
    fs::remove_all(path(relative), error);
}

bool ProgramRunner::renameRunDir(const std::string& name)
{
    if (tempRoot_.empty() || pid_ > 0) {
        return false;
    }
    const std::string renamed = tempRoot_ + "/" + name;
    std::error_code error;
    fs::rename(runDir_, renamed, error);
    if (error) {
        return false;
    }
    runDir_ = renamed;
    return true;
}

void ProgramRunner::setEnv(const std::string& name, const std::string& value)
{
    envChanges_.emplace_back(name, value);
}

void ProgramRunner::unsetEnv(const std::string& name)
{
    envChanges_.emplace_back(name, std::string("\x01"));
}

bool ProgramRunner::startPrivateDisplay()
{
    if (!virtualDisplay_) {
        virtualDisplay_ = std::make_unique<VirtualDisplay>();
    }
    if (!virtualDisplay_->started()) {
        return false;
    }
    displayName_ = virtualDisplay_->name();
    return true;
}

bool ProgramRunner::start(ProgramDisplay display)
{
    if (runDir_.empty() || pid_ > 0) {
        return false;
    }
    std::vector<std::pair<std::string, std::string>> changes;
    if (display == ProgramDisplay::Private) {
        if (!startPrivateDisplay()) {
            return false;
        }
        changes.emplace_back("DISPLAY", displayName_);
    } else if (display == ProgramDisplay::Current) {
        const char* current = std::getenv("DISPLAY");
        displayName_ = current ? current : "";
    } else {
        displayName_.clear();
        changes.emplace_back("DISPLAY", "\x01");
        changes.emplace_back("WAYLAND_DISPLAY", "\x01");
    }
    // Under the leak checker the exit status stays the program's own; leaks are judged from the
    // report instead, because those inside the unloaded GL driver cannot be suppressed by name.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    changes.emplace_back("LSAN_OPTIONS", std::string(lsan ? lsan : "") + ":exitcode=0");
    changes.insert(changes.end(), envChanges_.begin(), envChanges_.end());

    // Everything the child needs is prepared here: after fork only async-signal-safe calls.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    for (const auto& [name, value] : changes) {
        const std::string prefix = name + "=";
        environment.erase(
            std::remove_if(environment.begin(), environment.end(),
                           [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }),
            environment.end());
        if (value != "\x01") {
            environment.push_back(prefix + value);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string programPath = runDir_ + "/" + program_;
    std::vector<char*> argv{const_cast<char*>(programPath.c_str()), nullptr};

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        // Standard input reads as end-of-file at once, as a console nobody types into would
        // after Ctrl+Z; a truly closed descriptor 0 would be reused by the next file opened.
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            dup2(devNull, 0);
        }
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (chdir(runDir_.c_str()) != 0) {
            _exit(126);
        }
        // Out of the bounding set, root's capabilities to pass over file permissions are not
        // given back by execve. A user who is not root never had them, and the calls fail.
        if (limitFileAccess_) {
            prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
        execve(programPath.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (pid_ < 0) {
        close(out[0]);
        close(err[0]);
        return false;
    }
    setpgid(pid_, pid_);
    stdoutFd_ = out[0];
    stderrFd_ = err[0];
    exited_ = false;
    return true;
}

xdriver::XDriver& ProgramRunner::x()
{
    if (!driver_) {
        driver_ = std::make_unique<xdriver::XDriver>(displayName_);
    }
    return *driver_;
}

void ProgramRunner::readAvailable(int timeoutMs)
{
    pollfd fds[2];
    int count = 0;
    if (stdoutFd_ >= 0) {
        fds[count++] = {stdoutFd_, POLLIN, 0};
    }
    if (stderrFd_ >= 0) {
        fds[count++] = {stderrFd_, POLLIN, 0};
    }
    if (count == 0) {
        if (timeoutMs > 0) {
            xdriver::sleepSeconds(timeoutMs / 1000.0);
        }
        return;
    }
    if (poll(fds, count, timeoutMs) <= 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
            continue;
        }
        char buffer[4096];
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        bool isStdout = fds[i].fd == stdoutFd_;
        if (n > 0) {
            (isStdout ? stdout_ : stderr_).append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            close(fds[i].fd);
            (isStdout ? stdoutFd_ : stderrFd_) = -1;
        }
    }
}

void ProgramRunner::pump()
{
    for (int i = 0; i < 64 && (stdoutFd_ >= 0 || stderrFd_ >= 0); ++i) {
        size_t before = stdout_.size() + stderr_.size();
        readAvailable(0);
        if (stdout_.size() + stderr_.size() == before) {
            break;
        }
    }
}

void ProgramRunner::closePipes()
{
    if (stdoutFd_ >= 0) {
        close(stdoutFd_);
        stdoutFd_ = -1;
    }
    if (stderrFd_ >= 0) {
        close(stderrFd_);
        stderrFd_ = -1;
    }
}

std::vector<std::string> ProgramRunner::outputLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(stdout_);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool ProgramRunner::waitForLine(const std::string& line, double timeoutSeconds, size_t from)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    size_t checked = from;
    while (true) {
        // Only complete lines count; a partial last line may still grow.
        size_t end;
        while ((end = stdout_.find('\n', checked)) != std::string::npos) {
            if (stdout_.compare(checked, end - checked, line) == 0 && end - checked == line.size()) {
                return true;
            }
            checked = end + 1;
        }
        if (stdoutFd_ < 0 || monotonicSeconds() >= deadline) {
            break;
        }
        readAvailable(50);
    }
    if (running()) {
        kill();
    }
    return false;
}

bool ProgramRunner::waitForOutput(const std::string& part, double timeoutSeconds)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    while (stdout_.find(part) == std::string::npos) {
        if (stdoutFd_ < 0 || monotonicSeconds() >= deadline) {
            if (running()) {
                kill();
            }
            return false;
        }
        readAvailable(50);
    }
    return true;
}

xdriver::WindowId ProgramRunner::waitForWindow(double timeoutSeconds)
{
    if (pid_ <= 0 || displayName_.empty() || !x().connected()) {
        return 0;
    }
    const double deadline = monotonicSeconds() + timeoutSeconds;
    while (monotonicSeconds() < deadline) {
        pump();
        xdriver::WindowId window = x().waitForWindowOfPid(pid_, 0.1);
        if (window) {
            return window;
        }
        if (!running()) {
            return 0;
        }
    }
    kill();
    return 0;
}

bool ProgramRunner::waitForFirstFrame(double timeoutSeconds)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    xdriver::WindowId window = waitForWindow(timeoutSeconds);
    if (!window) {
        return false;
    }
    while (monotonicSeconds() < deadline) {
        pump();
        if (isFrameRateTitle(x().windowTitle(window))) {
            return true;
        }
        if (!running()) {
            return false;
        }
        xdriver::sleepSeconds(0.02);
    }
    kill();
    return false;
}

bool ProgramRunner::waitForFrames(xdriver::WindowId window, int frames, double timeoutSeconds)
{
    std::string title = x().windowTitle(window);
    for (int i = 0; i < frames; ++i) {
        const std::string before = title;
        title = x().waitForTitle(window, [&](const std::string& t) { return t != before; }, timeoutSeconds);
        if (title == before) {
            return false;
        }
    }
    return true;
}

bool ProgramRunner::running()
{
    if (pid_ <= 0 || exited_) {
        return false;
    }
    int status = 0;
    pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == pid_) {
        exited_ = true;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return false;
    }
    return result == 0;
}

int ProgramRunner::waitForExit(double timeoutSeconds)
{
    if (pid_ <= 0) {
        return -1;
    }
    const double deadline = monotonicSeconds() + timeoutSeconds;
    while (running()) {
        if (monotonicSeconds() >= deadline) {
            kill();
            return -1;
        }
        readAvailable(20);
    }
    // Whatever is still in the pipes; a descendant that keeps them open must not hold us up.
    const double drainDeadline = monotonicSeconds() + 2;
    while ((stdoutFd_ >= 0 || stderrFd_ >= 0) && monotonicSeconds() < drainDeadline) {
        readAvailable(20);
    }
    checkSanitizerReports();
    return exitStatus_;
}

void ProgramRunner::kill()
{
    if (pid_ <= 0 || exited_) {
        return;
    }
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    if (reapWithin(pid_, 10, status)) {
        exited_ = true;
        exitStatus_ = -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    pump();
}

void ProgramRunner::checkSanitizerReports()
{
    const std::string sourceRoot = std::string(GAMES_SOURCE_DIR) + "/";
    const std::string leaks = leaksOfOurs(stderr_, sourceRoot, runDir_ + "/" + program_);
    if (!leaks.empty()) {
        ADD_FAILURE() << program_ << " leaked memory of its own:\n" << leaks;
    }
    // A leak check that could not finish found nothing, which must not pass for a clean result.
    if (stderr_.find("ERROR: AddressSanitizer") != std::string::npos ||
        stderr_.find("runtime error:") != std::string::npos ||
        stderr_.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
        ADD_FAILURE() << program_ << " failed a sanitizer check:\n" << stderr_;
    }
}

std::string ProgramRunner::report() const
{
    return "--- standard output ---\n" + stdout_ + "--- standard error ---\n" + stderr_;
}

std::string shownRunFolder(const ProgramRunner& game)
{
    std::error_code error;
    const std::string resolved = fs::canonical(game.runDir(), error).string();
    std::string shown;
    for (const char c : error ? game.runDir() : resolved) {
        shown += c == '\x1b' ? std::string("\\x1b") : std::string(1, c);
    }
    return shown;
}
