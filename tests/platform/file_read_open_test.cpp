// Reads open regular files only and never wait on the open: a FIFO, socket or device is refused at once.
#include "platform/file_read_open.h"

#include "platform/files.h"

#include "temp_folder.h"
#include "unreadable_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What a read of the path gives: 0 when it opened, else the errno.
int OpenError(const std::string& path) {
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

// A socket bound at the path, closed with the object.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0)
            close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

TEST(FileReadOpen, OnlyARegularFileOpensAndNothingWaits) {
    TempFolder temp;
    temp.Write("list.csv", "a,b\r\n");
    ASSERT_EQ(mkfifo(temp.Path("fifo.csv").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(temp.Path("folder.csv").c_str(), 0755), 0);
    ASSERT_EQ(symlink(temp.Path("fifo.csv").c_str(), temp.Path("link.csv").c_str()), 0);
    const BoundSocket socket(temp.Path("socket.csv"));
    ASSERT_TRUE(socket.Bound());
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {temp.Path("list.csv"), 0},         {temp.Path("fifo.csv"), ENXIO}, {temp.Path("link.csv"), ENXIO},
        {temp.Path("socket.csv"), ENXIO},   {"/dev/null", ENXIO},           {temp.Path("folder.csv"), EISDIR},
        {temp.Path("missing.csv"), ENOENT},
    };
    const bool ended = test_files::EndsWithoutAWriter(temp.Path("fifo.csv"), [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(OpenError(c.path), c.error);
            // The code-page functions read as they do.
            errno = 0;
            const platform::FileHandle file = platform::OpenFile(c.path, "rb");
            EXPECT_EQ(file != nullptr, c.error == 0);
            if (!file) {
                EXPECT_EQ(errno, c.error);
            }
            EXPECT_EQ(platform::CopyFileTo(c.path, temp.Path("copy"), false), c.error == 0);
        }
    });
    EXPECT_TRUE(ended) << "a read waited for a writer";
    // A read of a regular file waits for its data as usual.
    std::string bytes;
    EXPECT_EQ(platform::ReadRegularFile(temp.Path("list.csv"), 100, bytes), 0);
    EXPECT_EQ(bytes, "a,b\r\n");
    EXPECT_EQ(platform::ReadRegularFile(temp.Path("list.csv"), 4, bytes), EFBIG);
    EXPECT_EQ(bytes, "");
}

// Mode 000 refuses every user, the superuser too once it has no override of file permissions.
TEST(FileReadOpen, AFileWithoutReadPermissionIsRefused) {
    TempFolder temp;
    temp.Write("closed.csv", "a,b\r\n");
    ASSERT_EQ(chmod(temp.Path("closed.csv").c_str(), 0), 0);
    int error = 0;
    ASSERT_TRUE(
        test_files::RunWithoutPermissionOverride([&] { error = OpenError(temp.Path("closed.csv")); }));
    EXPECT_EQ(error, EACCES);
}

} // namespace
