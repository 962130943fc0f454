// Where a save lands (links followed) and the backup that guards the file while it is replaced.
#include "platform/file_backup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using test_files::FolderEntries;
using test_files::ReadBytes;
using test_files::TempFolder;
using test_files::WriteBytes;

ino_t Inode(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_ino;
}

TEST(ResolveWriteTarget, FollowsLinksToTheFileTheyLeadTo) {
    const struct Case {
        const char* name;
        std::function<void(const TempFolder&)> prepare;
        const char* lands; // relative to the folder; null when the name is refused
        bool exists;
        int error;
    } cases[] = {
        {"a file", [](const TempFolder& f) { WriteBytes(f / "saved", "x"); }, "saved", true, 0},
        {"nothing yet", [](const TempFolder&) {}, "saved", false, 0},
        {"a link into another folder",
         [](const TempFolder& f) {
             fs::create_directory(f / "other");
             WriteBytes(f / "other/real", "x");
             fs::create_symlink(f / "other/real", f / "saved");
         },
         "other/real", true, 0},
        {"a link that leads nowhere",
         [](const TempFolder& f) {
             fs::create_directory(f / "other");
             fs::create_symlink("other/missing", f / "saved");
         },
         "other/missing", false, 0},
        {"links in a circle",
         [](const TempFolder& f) {
             fs::create_symlink("loop", f / "saved");
             fs::create_symlink("saved", f / "loop");
         },
         nullptr, false, ELOOP},
        {"a folder", [](const TempFolder& f) { fs::create_directory(f / "saved"); }, nullptr, false, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder);
        platform::WriteTarget target;
        const platform::FileWriteResult result = platform::ResolveWriteTarget(folder / "saved", target);
        if (c.lands) {
            ASSERT_TRUE(result) << result.error->Describe();
            EXPECT_EQ(fs::path(target.path).lexically_normal(),
                      fs::path(folder / c.lands).lexically_normal());
            EXPECT_EQ(target.exists, c.exists);
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error->number, c.error);
        }
    }
}

// The backup is a second name of the file: the file never leaves its own name. After a failed save the
// file is as it was before, whether the save left it alone or replaced it.
TEST(FileBackup, GuardsTheFileWithoutMovingIt) {
    const struct Case {
        const char* name;
        const char* saved; // what the save wrote, null when it wrote nothing
        bool succeeded;
        const char* content; // of the file afterwards
    } cases[] = {
        {"a save that succeeded", "new", true, "new"},
        {"a failed save that wrote nothing", nullptr, false, "mine"},
        {"a failed save that replaced the file", "new", false, "mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "file", "mine");
        platform::FileBackup backup;
        ASSERT_TRUE(backup.Make(folder / "file", folder / "file.old"));
        EXPECT_EQ(Inode(folder / "file.old"), Inode(folder / "file"));
        EXPECT_EQ(ReadBytes(folder / "file"), "mine");
        if (c.saved) {
            ASSERT_TRUE(platform::ReplaceFile(folder / "file", c.saved));
        }
        if (c.succeeded) {
            backup.Drop();
        } else {
            EXPECT_TRUE(backup.Restore());
        }
        EXPECT_EQ(ReadBytes(folder / "file"), c.content);
        EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"file"});
    }
}

// Another file under the backup's name stops the backup and stays; a second name of the file itself, as
// a save that never finished leaves it, is taken as the backup.
TEST(FileBackup, TakesOnlyItsOwnLeftOverName) {
    TempFolder folder;
    WriteBytes(folder / "file", "mine");
    WriteBytes(folder / "file.old", "older");
    platform::FileBackup refused;
    const platform::FileWriteResult result = refused.Make(folder / "file", folder / "file.old");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->number, EEXIST);
    EXPECT_FALSE(refused.Made());
    EXPECT_EQ(ReadBytes(folder / "file.old"), "older");

    fs::remove(folder / "file.old");
    fs::create_hard_link(folder / "file", folder / "file.old");
    platform::FileBackup adopted;
    ASSERT_TRUE(adopted.Make(folder / "file", folder / "file.old"));
    adopted.Drop();
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"file"});
    EXPECT_EQ(ReadBytes(folder / "file"), "mine");
}

} // namespace
