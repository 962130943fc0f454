// The files the program makes on a file system that cannot change modes: a FAT disk through a FUSE driver
// answers every fchmod with ENOSYS, others with EOPNOTSUPP or EPERM. The file keeps the mode the system
// gives it and the write goes on; any other failure of the mode change still fails the write.
#include "platform/atomic_file.h"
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

// A write the program makes into `folder`, which holds "old.txt" ("old") beforehand. It returns 0, or the
// errno of its failure (-1 where the write tells none); `written` is the file it makes and `content` what
// that file then holds.
struct Write {
    const char* what;
    std::string written;
    std::string content;
    std::function<int(const std::string& folder)> run;
};

int ErrorOf(const platform::FileWriteResult& result) {
    return result ? 0 : result.error->number;
}

std::vector<Write> Writes() {
    const std::string program = "#!/bin/sh\n";
    return {
        {"a Save As to a new file", "list.csv", "new",
         [](const std::string& folder) {
             return ErrorOf(platform::ReplaceFile(folder + "/list.csv", "new"));
         }},
        {"a Save As over the file", "old.txt", "new",
         [](const std::string& folder) {
             return ErrorOf(platform::ReplaceFile(folder + "/old.txt", "new"));
         }},
        {"a copy of the install", "veldris.new", "new",
         [](const std::string& folder) {
             return ErrorOf(platform::CreateNewFile(
                 folder + "/veldris.new", [](int fd) { return platform::WriteAll(fd, "new"); }, 0755));
         }},
        {"a copy of a file", "copy.txt", "old",
         [](const std::string& folder) {
             return platform::CopyFileTo(folder + "/old.txt", folder + "/copy.txt", true) ? 0 : -1;
         }},
        {"an unpacked update", "veldris", program,
         [program](const std::string& folder) {
             const std::string archive = folder + "/../update.zip";
             WriteBytes(archive, MakeZip({{"veldris", program}}));
             const UnpackReport report = UnpackUpdateArchive(archive, folder + "/", "veldris");
             return report.result == UnpackResult::Ok ? 0 : report.errorNumber ? report.errorNumber : -1;
         }},
    };
}

TEST(NewFileModeTest, WritesGoOnWhereTheFileSystemCannotChangeModes) {
    for (const int error : {ENOSYS, EOPNOTSUPP, EPERM}) {
        for (const Write& write : Writes()) {
            SCOPED_TRACE(std::string(write.what) + ", fchmod fails with " + strerrorname_np(error));
            test_files::TempFolder temp;
            const std::string folder = temp / "folder";
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            WriteBytes(folder + "/old.txt", "old");
            int result;
            {
                FailingModeChanges failing(error);
                result = write.run(folder);
            }
            EXPECT_EQ(result, 0);
            EXPECT_EQ(ReadBytes(folder + "/" + write.written), write.content);
            std::vector<std::string> expected = {"old.txt"};
            if (write.written != "old.txt")
                expected.push_back(write.written);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(FolderEntries(folder), expected);
        }
    }
}

TEST(NewFileModeTest, AnotherFailureOfTheModeChangeFailsTheWrite) {
    for (const Write& write : Writes()) {
        SCOPED_TRACE(write.what);
        test_files::TempFolder temp;
        const std::string folder = temp / "folder";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        WriteBytes(folder + "/old.txt", "old");
        int result;
        {
            FailingModeChanges failing(EIO);
            result = write.run(folder);
        }
        EXPECT_NE(result, 0);
        if (result != -1) {
            EXPECT_EQ(result, EIO);
        }
        EXPECT_EQ(ReadBytes(folder + "/old.txt"), "old");
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"old.txt"});
    }
}

} // namespace
