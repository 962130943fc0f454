// The one file writer: what it writes where, through links and names that are not UTF-8, and what a
// failure leaves behind.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/codepage.h"
#include "platform/fs_path.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::FileWriteError;
using test_files::FileSizeLimit;
using test_files::FolderEntries;
using test_files::ReadBytes;
using test_files::RunInChildProcess;
using test_files::RunWithFileSizeLimit;
using test_files::TempFolder;
using test_files::WriteBytes;

mode_t Mode(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The process's file mode creation mask.
mode_t Umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

TEST(ReplaceFile, WritesTheTargetAndLeavesNothingElse) {
    const struct Case {
        const char* name;
        // Makes what the folder holds before the write; the write goes to "saved" (file-system path).
        std::function<void(const TempFolder&)> prepare;
        // Where the content lands, and what the folder holds afterwards.
        const char* written;
        std::vector<std::string> entries;
        mode_t mode; // 0: as the mask gives a new file
    } cases[] = {
        {"new file", [](const TempFolder&) {}, "saved", {"saved"}, 0},
        {"replacing keeps the permissions",
         [](const TempFolder& f) {
             WriteBytes(f / "saved", "old content that is longer");
             fs::permissions(f / "saved", fs::perms::owner_read | fs::perms::owner_write);
         },
         "saved",
         {"saved"},
         0600},
        {"through a link to another folder",
         [](const TempFolder& f) {
             fs::create_directory(f / "real");
             WriteBytes(f / "real/target", "old");
             fs::permissions(f / "real/target", fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(f / "real/target", f / "saved");
         },
         "real/target",
         {"real", "real/target", "saved"},
         0600},
        {"through a chain of relative links",
         [](const TempFolder& f) {
             fs::create_directory(f / "real");
             WriteBytes(f / "real/target", "old");
             fs::create_symlink("target", f / "real/link");
             fs::create_symlink("real/link", f / "saved");
         },
         "real/target",
         {"real", "real/link", "real/target", "saved"},
         0},
        {"through a link whose target is missing",
         [](const TempFolder& f) {
             fs::create_directory(f / "real");
             fs::create_symlink("real/target", f / "saved");
         },
         "real/target",
         {"real", "real/target", "saved"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder);
        const bool wasLink = fs::is_symlink(folder / "saved");

        const platform::FileWriteResult result = platform::ReplaceFile(folder / "saved", "new");

        ASSERT_TRUE(result) << result.error->Describe();
        EXPECT_EQ(ReadBytes(folder / c.written), "new");
        EXPECT_EQ(ReadBytes(folder / "saved"), "new");
        EXPECT_EQ(fs::is_symlink(folder / "saved"), wasLink) << "a link stays a link";
        EXPECT_EQ(Mode(folder / c.written), c.mode ? c.mode : 0666 & ~Umask());
        EXPECT_EQ(FolderEntries(folder.path()), c.entries);
    }
}

// A name as long as the file system allows is replaced too: the temporary name that the finished file
// takes on the way is cut to fit.
TEST(ReplaceFile, ReplacesAFileWhoseNameIsAsLongAsANameMayBe) {
    const TempFolder folder;
    const std::string name = std::string(251, 'n') + ".csv";
    WriteBytes(folder / name, "old");
    ASSERT_TRUE(platform::ReplaceFile(folder / name, "new"));
    EXPECT_EQ(ReadBytes(folder / name), "new");
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{name});
}

// A code-page path reaches the file the system names with other bytes, in both code pages: a name that
// is not UTF-8 on disk (GBK bytes and a stray byte), and one the code page cannot hold (Korean, emoji).
TEST(ReplaceFile, CodePagePathsNameTheFileWithoutLoss) {
    const char* const names[] = {"\xC3\xFB\xB5\xA5 bad\xFF.csv", "\xED\x95\x9C \xF0\x9F\x98\x80.csv"};
    for (const int codePage : {platform::kCodePageGbk, platform::kCodePageBig5}) {
        platform::SetSystemCodePage(codePage);
        for (const char* name : names) {
            SCOPED_TRACE(std::to_string(codePage) + " " + name);
            TempFolder folder;
            WriteBytes(folder / name, "old");
            const std::string path = platform::FromFileSystemPath(folder / name);
            EXPECT_TRUE(platform::ReplaceFileContent(path, "new"));
            EXPECT_TRUE(platform::RewriteFileContent(path, "newer"));
            EXPECT_EQ(ReadBytes(folder / name), "newer");
            EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{name});
        }
    }
    platform::SetSystemCodePage(platform::kCodePageGbk);
}

// A write that fails keeps the old file as it was and leaves no temporary file, and says which step
// failed and why.
TEST(ReplaceFile, AFailureLeavesTheOldFileAndNoTemporary) {
    const std::string big(64 * 1024, 'x');
    const struct Case {
        const char* name;
        const char* target; // in the folder, which holds "old" with "old content"
        std::function<platform::FileWriteResult(const std::string&)> write;
        FileWriteError::Step step;
        int number;
    } cases[] = {
        {"disk full", "old",
         [&](const std::string& path) {
             FileSizeLimit full(1024);
             return platform::ReplaceFile(path, big);
         },
         FileWriteError::Step::Write, EFBIG},
        {"disk full through a link", "link",
         [&](const std::string& path) {
             FileSizeLimit full(1024);
             return platform::ReplaceFile(path, big);
         },
         FileWriteError::Step::Write, EFBIG},
        {"the content's writer fails", "old",
         [](const std::string& path) { return platform::ReplaceFile(path, [](int) { return EIO; }); },
         FileWriteError::Step::Write, EIO},
        {"a folder of that name", "sub",
         [](const std::string& path) { return platform::ReplaceFile(path, "new"); },
         FileWriteError::Step::Target, EISDIR},
        {"a missing folder", "missing/file",
         [](const std::string& path) { return platform::ReplaceFile(path, "new"); },
         FileWriteError::Step::Create, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "old", "old content");
        fs::create_directory(folder / "sub");
        fs::create_symlink("old", folder / "link");

        const platform::FileWriteResult result = c.write(folder / c.target);

        ASSERT_FALSE(result);
        EXPECT_EQ(result.error->step, c.step);
        EXPECT_EQ(result.error->number, c.number) << result.error->Describe();
        EXPECT_EQ(ReadBytes(folder / "old"), "old content");
        EXPECT_TRUE(fs::is_symlink(folder / "link"));
        EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"link", "old", "sub"}));
    }
}

TEST(ReplaceFile, AnExceptionFromTheContentsWriterPassesOnAndLeavesNoTemporary) {
    TempFolder folder;
    WriteBytes(folder / "old", "old content");
    EXPECT_THROW(platform::ReplaceFile(folder / "old",
                                       [](int) -> int { throw std::runtime_error("cannot serialise"); }),
                 std::runtime_error);
    EXPECT_EQ(ReadBytes(folder / "old"), "old content");
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"old"});
}

// A process killed while it writes leaves the old file under its own name, and no part of the new one:
// not beside the target, not beside the file a link leads to.
TEST(ReplaceFile, AProcessKilledWhileWritingLeavesTheOldFileAndNothingElse) {
    const std::string big(64 * 1024, 'x');
    const struct Case {
        const char* name;
        const char* target;
        std::vector<std::string> entries;
    } cases[] = {
        {"replacing a file", "old", {"link", "old"}},
        {"through a link", "link", {"link", "old"}},
        {"a new file", "new", {"link", "old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "old", "old content");
        fs::create_symlink("old", folder / "link");

        EXPECT_EQ(RunWithFileSizeLimit(1024, [&] { platform::ReplaceFile(folder / c.target, big); }),
                  SIGXFSZ);

        EXPECT_EQ(ReadBytes(folder / "old"), "old content");
        EXPECT_TRUE(fs::is_symlink(folder / "link"));
        EXPECT_EQ(FolderEntries(folder.path()), c.entries);
    }
}

// Temporary files of the target that a write which never finished left behind go with the next write to
// that target; one whose writer still holds its lock stays, and so do the temporaries of other files.
TEST(ReplaceFile, TemporariesLeftByAnUnfinishedWriteGoWithTheNextOne) {
    TempFolder folder;
    WriteBytes(folder / ".saved.saving-Ab12Cd", "part of a write that was killed");
    WriteBytes(folder / ".saved.saving-Held01", "a write still going on");
    WriteBytes(folder / ".other.saving-Ab12Cd", "another file's");
    WriteBytes(folder / ".saved.saving-long name", "not a temporary name");
    const int held = open((folder / ".saved.saving-Held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    ASSERT_TRUE(platform::ReplaceFile(folder / "saved", "new"));
    close(held);

    EXPECT_EQ(ReadBytes(folder / "saved"), "new");
    EXPECT_EQ(FolderEntries(folder.path()),
              (std::vector<std::string>{".other.saving-Ab12Cd", ".saved.saving-Held01",
                                        ".saved.saving-long name", "saved"}));
}

// A new file takes its name only where nothing stands, not even a link, and has the bits it is given.
TEST(CreateNewFile, WritesOnlyWhereNothingStands) {
    const struct Case {
        const char* name;
        std::function<void(const TempFolder&)> prepare;
        bool created;
        const char* content; // of "made" afterwards
    } cases[] = {
        {"nothing there", [](const TempFolder&) {}, true, "new"},
        {"a file there", [](const TempFolder& f) { WriteBytes(f / "made", "mine"); }, false, "mine"},
        {"a link to a missing file there",
         [](const TempFolder& f) { fs::create_symlink("gone", f / "made"); }, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder);
        const std::vector<std::string> before = FolderEntries(folder.path());

        const platform::FileWriteResult result = platform::CreateNewFile(
            folder / "made", [](int fd) { return write(fd, "new", 3) == 3 ? 0 : errno; }, 0640);

        EXPECT_EQ(static_cast<bool>(result), c.created);
        if (c.created) {
            EXPECT_EQ(Mode(folder / "made"), 0640u);
            EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"made"});
        } else {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->number, EEXIST);
            EXPECT_EQ(FolderEntries(folder.path()), before);
        }
        if (c.content) {
            EXPECT_EQ(ReadBytes(folder / "made"), c.content);
        }
    }
}

// A new file gets the owner it is given, where the writer may set it: a backup copy that may take the
// file's name back carries the file's owner.
TEST(CreateNewFile, GivesTheOwnerItIsGiven) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file another user";
    TempFolder folder;
    ASSERT_TRUE(platform::CreateNewFile(
        folder / "made", [](int fd) { return platform::WriteAll(fd, "new"); }, 0640,
        platform::FileOwner{1000, 2000}));
    struct stat status {};
    ASSERT_EQ(stat((folder / "made").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 1000u);
    EXPECT_EQ(status.st_gid, 2000u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A file that is replaced keeps its owner and group as far as the writer may set them, and its mode
// always; what the writer may not set becomes its own, and the file is written all the same. Each writer
// runs in a child process with the user and groups of the case.
TEST(ReplaceFile, KeepsTheOwnerAsFarAsTheWriterMaySetIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give files and processes other users";
    const struct Case {
        const char* name;
        uid_t writer;
        std::vector<gid_t> groups; // the writer's; the first is its own
        uid_t fileUser;
        gid_t fileGroup;
        mode_t mode;
        uid_t user; // afterwards
        gid_t group;
    } cases[] = {
        {"the superuser keeps another user's owner and group", 0, {0}, 1000, 1000, 0640, 1000, 1000},
        {"an owner keeps a group it belongs to", 1000, {1000, 2000}, 1000, 2000, 0664, 1000, 2000},
        {"another's file keeps a group of the writer", 1000, {1000, 2000}, 3000, 2000, 0666, 1000, 2000},
        {"a writer that may set neither saves on with the mode", 1000, {1000}, 3000, 3000, 0666, 1000, 1000},
    };
    const struct {
        const char* name;
        std::function<platform::FileWriteResult(const std::string& path)> write;
    } writers[] = {
        {"ReplaceFile", [](const std::string& path) { return platform::ReplaceFile(path, "new"); }},
        {"RewriteFileContent",
         [](const std::string& path) { return platform::RewriteFileContent(path, "new"); }},
    };
    for (const auto& writer : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ": " + c.name);
            TempFolder folder;
            fs::permissions(folder.path(), fs::perms::all);
            const std::string path = folder / "saved";
            WriteBytes(path, "old");
            ASSERT_EQ(chown(path.c_str(), c.fileUser, c.fileGroup), 0);
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);

            const int written = RunInChildProcess([&] {
                if (setgroups(c.groups.size(), c.groups.data()) != 0 || setgid(c.groups.front()) != 0 ||
                    setuid(c.writer) != 0)
                    return 2;
                return writer.write(path) ? 0 : 1;
            });

            EXPECT_EQ(written, 0);
            EXPECT_EQ(ReadBytes(path), "new");
            struct stat status {};
            ASSERT_EQ(stat(path.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, c.user);
            EXPECT_EQ(status.st_gid, c.group);
            EXPECT_EQ(status.st_mode & 07777, c.mode);
            EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"saved"});
        }
    }
}

} // namespace
