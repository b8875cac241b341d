// The check both games make before they open a file, the bounded reader of whole texts and the
// file system handed to the model importer: each kind of file that is not a regular file the game
// may read is told apart with its reason, nothing blocks on a FIFO, nothing reads past the limit.
#include <gtest/gtest.h>

#include <assimp/IOStream.hpp>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "CheckedModelFiles.h"
#include "FileKind.h"

namespace fs = std::filesystem;

namespace {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "file-kind-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

private:
    std::string path_;
};

// A socket file, bound and listened on for as long as the object lives.
class SocketFile {
public:
    explicit SocketFile(const std::string& path)
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    }
    ~SocketFile() { close(fd_); }

private:
    int fd_ = -1;
};

// What one kind of file in place of the one a game opens looks like to the check and the reader.
struct KindCase {
    const char* name;
    // Makes the file at the path given; returns what must stay alive while it is looked at.
    std::function<std::shared_ptr<void>(const ScratchFolder&, const std::string&)> make;
    FileKind kind;
    std::string reason;
};

std::ostream& operator<<(std::ostream& out, const KindCase& c)
{
    return out << c.name;
}

std::vector<KindCase> kindCases()
{
    return {
        {"Regular", [](const ScratchFolder& folder, const std::string& path) {
             folder.write(fs::path(path).filename(), "text");
             return std::shared_ptr<void>();
         }, FileKind::Regular, ""},
        {"Missing", [](const ScratchFolder&, const std::string&) { return std::shared_ptr<void>(); },
         FileKind::Missing, std::strerror(ENOENT)},
        {"LinkToNothing", [](const ScratchFolder&, const std::string& path) {
             fs::create_symlink("nowhere", path);
             return std::shared_ptr<void>();
         }, FileKind::Missing, std::strerror(ENOENT)},
        {"Folder", [](const ScratchFolder&, const std::string& path) {
             fs::create_directory(path);
             return std::shared_ptr<void>();
         }, FileKind::Folder, "it is a folder"},
        {"LinkToDevZero", [](const ScratchFolder&, const std::string& path) {
             fs::create_symlink("/dev/zero", path);
             return std::shared_ptr<void>();
         }, FileKind::Device, "it is a device"},
        {"FifoWithoutWriter", [](const ScratchFolder&, const std::string& path) {
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             return std::shared_ptr<void>();
         }, FileKind::Fifo, "it is a FIFO"},
        {"Socket", [](const ScratchFolder&, const std::string& path) {
             return std::static_pointer_cast<void>(std::make_shared<SocketFile>(path));
         }, FileKind::Socket, "it is a socket"},
        {"LoopingLink", [](const ScratchFolder&, const std::string& path) {
             fs::create_symlink(fs::path(path).filename(), path);
             return std::shared_ptr<void>();
         }, FileKind::LinkLoop, std::strerror(ELOOP)},
        {"LinksInACircle", [](const ScratchFolder& folder, const std::string& path) {
             fs::create_symlink("other", path);
             fs::create_symlink(fs::path(path).filename(), folder.path("other"));
             return std::shared_ptr<void>();
         }, FileKind::LinkLoop, std::strerror(ELOOP)},
        {"UnderAFile", [](const ScratchFolder& folder, const std::string&) {
             folder.write("plain", "text");
             return std::shared_ptr<void>();
         }, FileKind::Missing, std::strerror(ENOTDIR)},
    };
}

// Looked at from another thread, so that a read that blocks fails the row instead of hanging the
// suite; the FIFO is then opened for writing and closed, which lets the blocked read end.
template <typename Result> Result withoutBlocking(const std::string& path, std::function<Result()> look)
{
    std::future<Result> result = std::async(std::launch::async, look);
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << path << " blocked the look at it";
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            close(writer);
        }
    }
    return result.get();
}

class FileKindOf : public ::testing::TestWithParam<KindCase> {};

}  // namespace

TEST_P(FileKindOf, IsToldApartWithItsReasonByTheCheckTheReaderAndTheImportersFiles)
{
    const KindCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = c.name == std::string("UnderAFile") ? folder.path("plain/file") : folder.path("file");
    const std::shared_ptr<void> alive = c.make(folder, path);

    const FileCheck check = withoutBlocking<FileCheck>(path, [&] { return checkFile(path); });
    EXPECT_EQ(check.kind, c.kind);
    EXPECT_EQ(check.reason, c.reason);
    EXPECT_EQ(check.refused(), c.kind != FileKind::Regular && c.kind != FileKind::Missing);

    const FileText read = withoutBlocking<FileText>(path, [&] { return readWholeFile(path, 1024); });
    EXPECT_EQ(read.check.kind, c.kind);
    EXPECT_EQ(read.check.reason, c.reason);
    EXPECT_EQ(read.text, c.kind == FileKind::Regular ? "text" : "");

    // The importer is told that a refused file exists, so that it asks to open it (a material
    // library too) and is refused; only a missing file is missing to it.
    CheckedModelFiles files;
    EXPECT_EQ(files.Exists(path.c_str()), c.kind != FileKind::Missing);
    Assimp::IOStream* stream =
        withoutBlocking<Assimp::IOStream*>(path, [&] { return files.Open(path.c_str(), "rb"); });
    EXPECT_EQ(stream != nullptr, c.kind == FileKind::Regular);
    if (stream) {
        char bytes[8] = {};
        EXPECT_EQ(stream->Read(bytes, 1, sizeof bytes), 4u);
        EXPECT_EQ(std::string(bytes), "text");
        files.Close(stream);
    }
    EXPECT_EQ(files.refusal(path), check.refused() ? c.reason : "");
}

INSTANTIATE_TEST_SUITE_P(FileKind, FileKindOf, ::testing::ValuesIn(kindCases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

namespace {

// Runs `look` in a child process without the capabilities that let root read any file, and
// returns the kind it saw; a user who is not root has none of them to drop.
FileKind lookWithoutReadingEveryFile(const std::function<FileKind()>& look)
{
    int pipeFds[2];
    EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) == 0) {
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
                data[cap / 32].effective &= ~(1u << (cap % 32));
            }
            syscall(SYS_capset, &header, data);
        }
        const int kind = static_cast<int>(look());
        const ssize_t written = write(pipeFds[1], &kind, sizeof kind);
        _exit(written == sizeof kind ? 0 : 1);
    }
    close(pipeFds[1]);
    int kind = -1;
    const ssize_t got = read(pipeFds[0], &kind, sizeof kind);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof kind));
    return static_cast<FileKind>(kind);
}

}  // namespace

TEST(FileKind, AFileWithoutReadPermissionIsRefusedWithTheSystemsReason)
{
    ScratchFolder folder;
    const std::string path = folder.write("locked", "text");
    fs::permissions(path, fs::perms::none);
    EXPECT_EQ(lookWithoutReadingEveryFile([&] { return checkFile(path).kind; }), FileKind::NotPermitted);
    EXPECT_EQ(lookWithoutReadingEveryFile([&] { return readWholeFile(path, 1024).check.kind; }),
              FileKind::NotPermitted);
    EXPECT_EQ(lookWithoutReadingEveryFile([&] {
                  CheckedModelFiles files;
                  return files.Open(path.c_str(), "rb") == nullptr && files.refusal(path) == std::strerror(EACCES)
                             ? FileKind::NotPermitted
                             : FileKind::Regular;
              }),
              FileKind::NotPermitted);
}

TEST(FileKind, AWholeTextIsReadUpToItsLimitAndNamedBeyondIt)
{
    ScratchFolder folder;
    const std::string withNul = std::string("ab\0cd\n", 6);
    const std::string atLimit = folder.write("at-limit", withNul);
    const std::string overLimit = folder.write("over-limit", withNul + "e");

    const FileText whole = readWholeFile(atLimit, withNul.size());
    EXPECT_EQ(whole.check.kind, FileKind::Regular);
    EXPECT_EQ(whole.text, withNul);

    const FileText refused = readWholeFile(overLimit, withNul.size());
    EXPECT_EQ(refused.check.kind, FileKind::TooLarge);
    EXPECT_EQ(refused.check.reason, "it is larger than 6 bytes");
    EXPECT_TRUE(refused.text.empty());
    EXPECT_EQ(checkFile(overLimit, withNul.size()).kind, FileKind::TooLarge);
    EXPECT_EQ(checkFile(overLimit).kind, FileKind::Regular);

    EXPECT_EQ(readWholeFile(folder.write("empty", ""), 0).check.kind, FileKind::Regular);
    // No limit at all must still read the whole file, not wrap round to a limit of nothing.
    EXPECT_EQ(readWholeFile(atLimit, SIZE_MAX).text, withNul);
    EXPECT_EQ(describeLimit(kTextFileLimitBytes), "16 MiB");
}

TEST(FileKind, AFileThatGrowsPastTheLimitWhileReadIsRefusedAndNotHeld)
{
    // A file in /proc claims no size and gives more than that: the limit holds while reading, not
    // only against the size the file claims.
    const FileText refused = readWholeFile("/proc/self/maps", 16);
    EXPECT_EQ(refused.check.kind, FileKind::TooLarge);
    EXPECT_TRUE(refused.text.empty());
    EXPECT_EQ(checkFile("/proc/self/maps").kind, FileKind::Regular);
}
