// The files the program makes on a FAT disk mounted through a FUSE driver, which cannot change a file's
// mode (fchmod answers ENOSYS; other file systems EOPNOTSUPP or EPERM), rename without replacing (EINVAL)
// or give a file a second name (EPERM). A save, a copy, a backup and the files of an update are written all
// the same; any other failure of the mode change still fails the write.
#include "platform/atomic_file.h"
#include "platform/file_backup.h"
#include "platform/files.h"
#include "update/archive_unpack.h"

#include "file_calls.h"
#include "test_files.h"
#include "update_archive_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using test_files::FolderEntries;
using test_files::ReadBytes;
using test_files::WriteBytes;

// Every fchmod fails with the error while this lives.
class FailingModeChanges {
public:
    explicit FailingModeChanges(int error) { file_calls::FailModeChanges(error); }
    ~FailingModeChanges() { file_calls::FailModeChanges(0); }
    FailingModeChanges(const FailingModeChanges&) = delete;
    FailingModeChanges& operator=(const FailingModeChanges&) = delete;
};

// The calls answer as on a FAT disk through FUSE while this lives.
class FuseFatDisk {
public:
    FuseFatDisk() : modes_(ENOSYS) {
        file_calls::Watch([](const file_calls::Call& call) {
            const std::string name = call.name;
            if (name == "renameat2")
                return EINVAL;
            if (name == "link" || name == "linkat")
                return EPERM;
            // No unnamed files: the open of a folder for writing, as one is made.
            return name.starts_with("open") && std::filesystem::is_directory(call.path) ? EOPNOTSUPP : 0;
        });
    }
    ~FuseFatDisk() { file_calls::Watch({}); }
    FuseFatDisk(const FuseFatDisk&) = delete;
    FuseFatDisk& operator=(const FuseFatDisk&) = delete;

private:
    FailingModeChanges modes_;
};

// A write the program makes into `folder`, which holds "old.txt" ("old") beforehand. It returns 0, or the
// errno of its failure (-1 where the write tells none); `written` is the file it makes and `content` what
// that file then holds. `onlyNew`: it takes the name only where nothing stands.
struct Write {
    const char* what;
    std::string written;
    std::string content;
    bool onlyNew;
    std::function<int(const std::string& folder)> run;
};

int ErrorOf(const platform::FileWriteResult& result) {
    return result ? 0 : result.error->number;
}

std::vector<Write> Writes() {
    const std::string program = "#!/bin/sh\n";
    return {
        {"a Save As to a new file", "list.csv", "new", false,
         [](const std::string& folder) {
             return ErrorOf(platform::ReplaceFile(folder + "/list.csv", "new"));
         }},
        {"a Save As over the file", "old.txt", "new", false,
         [](const std::string& folder) {
             return ErrorOf(platform::ReplaceFile(folder + "/old.txt", "new"));
         }},
        {"the backup of a Save As", "old.txt.old", "old", true,
         [](const std::string& folder) {
             platform::FileBackup backup;
             return ErrorOf(backup.Make(folder + "/old.txt", folder + "/old.txt.old"));
         }},
        {"a copy of the install", "veldris.new", "new", true,
         [](const std::string& folder) {
             return ErrorOf(platform::CreateNewFile(
                 folder + "/veldris.new", [](int fd) { return platform::WriteAll(fd, "new"); }, 0755));
         }},
        {"a copy of a file", "copy.txt", "old", true,
         [](const std::string& folder) {
             return platform::CopyFileTo(folder + "/old.txt", folder + "/copy.txt", true) ? 0 : -1;
         }},
        {"an unpacked update", "veldris", program, false,
         [program](const std::string& folder) {
             const std::string archive = folder + "/../update.zip";
             WriteBytes(archive, MakeZip({{"veldris", program}}));
             const UnpackReport report = UnpackUpdateArchive(archive, folder + "/", "veldris");
             return report.result == UnpackResult::Ok ? 0 : report.errorNumber ? report.errorNumber : -1;
         }},
    };
}

// A fresh folder that holds "old.txt".
std::string PlantFolder(const test_files::TempFolder& temp) {
    const std::string folder = temp / "folder";
    if (mkdir(folder.c_str(), 0755) == 0)
        WriteBytes(folder + "/old.txt", "old");
    return folder;
}

// What the folder holds after the write made its file: "old.txt" and that file.
std::vector<std::string> HoldsAfter(const Write& write) {
    std::vector<std::string> names = {"old.txt"};
    if (write.written != "old.txt")
        names.push_back(write.written);
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the write while a guard of how the calls answer (FailingModeChanges, FuseFatDisk) lives.
template <typename Disk, typename... Arguments>
int RunWhile(const Write& write, const std::string& folder, Arguments... arguments) {
    Disk disk(arguments...);
    return write.run(folder);
}

TEST(FatDiskWritesTest, WritesGoOnWhereTheFileSystemCannotChangeModes) {
    for (const int error : {ENOSYS, EOPNOTSUPP, EPERM}) {
        for (const Write& write : Writes()) {
            SCOPED_TRACE(std::string(write.what) + ", fchmod fails with " + strerrorname_np(error));
            test_files::TempFolder temp;
            const std::string folder = PlantFolder(temp);
            EXPECT_EQ(RunWhile<FailingModeChanges>(write, folder, error), 0);
            EXPECT_EQ(ReadBytes(folder + "/" + write.written), write.content);
            EXPECT_EQ(FolderEntries(folder), HoldsAfter(write));
        }
    }
}

TEST(FatDiskWritesTest, AnotherFailureOfTheModeChangeFailsTheWrite) {
    for (const Write& write : Writes()) {
        if (write.written == "old.txt.old")
            continue; // a second name of the file: no new file, no mode to set
        SCOPED_TRACE(write.what);
        test_files::TempFolder temp;
        const std::string folder = PlantFolder(temp);
        const int result = RunWhile<FailingModeChanges>(write, folder, EIO);
        EXPECT_NE(result, 0);
        if (result != -1) {
            EXPECT_EQ(result, EIO);
        }
        EXPECT_EQ(ReadBytes(folder + "/old.txt"), "old");
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"old.txt"});
    }
}

// Where the file system can neither rename without replacing nor make a second name, a new file still gets
// its name, and only where nothing stands there.
TEST(FatDiskWritesTest, NewFilesGetTheirNamesOnAFuseFatDisk) {
    for (const Write& write : Writes()) {
        SCOPED_TRACE(write.what);
        test_files::TempFolder temp;
        const std::string folder = PlantFolder(temp);
        EXPECT_EQ(RunWhile<FuseFatDisk>(write, folder), 0);
        EXPECT_EQ(ReadBytes(folder + "/" + write.written), write.content);
        EXPECT_EQ(FolderEntries(folder), HoldsAfter(write));
        if (!write.onlyNew)
            continue;
        WriteBytes(folder + "/" + write.written, "standing");
        const int result = RunWhile<FuseFatDisk>(write, folder);
        EXPECT_NE(result, 0);
        if (result != -1) {
            EXPECT_EQ(result, EEXIST);
        }
        EXPECT_EQ(ReadBytes(folder + "/" + write.written), "standing");
        EXPECT_EQ(FolderEntries(folder), HoldsAfter(write));
    }
}

} // namespace
