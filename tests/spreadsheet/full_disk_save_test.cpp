// Saves that run out of disk space half-way: a workbook is written beside its target and renamed over it
// only when complete, so a full disk leaves no truncated file, and an existing target stays as it was.
// The full disk is a small tmpfs mounted in a mount namespace of the test's own.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "spreadsheet/document/document_opener.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet_test::Fixture;
using sheet_test::ReadBytes;
using sheet_test::TempFolder;

// Gives the process a mount namespace of its own, so that what it mounts is seen by nobody else.
// Empty when that worked, else why it cannot.
std::string PrivateMounts() {
    if (geteuid() != 0)
        return "mounting a small file system needs root";
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return {};
}

// A tmpfs of `bytes` on a fresh folder, unmounted at the end of the scope.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, std::size_t bytes) : folder_(folder) {
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            error_ = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (error_.empty())
            umount2(folder_.c_str(), MNT_DETACH);
    }
    const std::string& error() const { return error_; }
    std::string operator/(const std::string& name) const { return folder_ + "/" + name; }
    std::size_t FileCount() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_))
            ++n;
        return n;
    }

private:
    std::string folder_;
    std::string error_;
};

// Makes the workbook large enough that its save spans many pages: a column of texts no two alike.
void Grow(sheet::WorkbookDocument& doc) {
    unsigned value = 12345;
    for (int row = 1; row <= 3000; ++row) {
        std::string text;
        for (int i = 0; i < 12; ++i) {
            value = value * 1103515245u + 12345u;
            text += static_cast<char>('a' + (value >> 16) % 26);
        }
        doc.SetCellText(0, row, 20, text);
    }
}

TEST(FullDiskSave, LeavesNoTruncatedFileAndKeepsTheOldOne) {
    const std::string why = PrivateMounts();
    if (!why.empty())
        GTEST_SKIP() << why;
    TempFolder scratch;
    struct Case {
        const char* fixture;
        const char* ending;
    };
    for (const Case& c : {Case{"values.xlsx", ".xlsx"}, Case{"values.xls", ".xls"}}) {
        SCOPED_TRACE(c.fixture);
        const std::unique_ptr<sheet::WorkbookDocument> doc = sheet::OpenWorkbookFile(Fixture(c.fixture));
        Grow(*doc);
        const std::string roomy = scratch / (std::string("whole") + c.ending);
        doc->SaveTo(roomy);
        const std::size_t size = std::filesystem::file_size(roomy);
        ASSERT_GT(size, 32u * 1024);

        // Saved under a new name on a disk with room for half of it: no file at all.
        {
            SmallDisk disk(scratch / "new", size / 2);
            ASSERT_EQ(disk.error(), "");
            EXPECT_THROW(doc->SaveTo(disk / (std::string("result") + c.ending)), sheet::SpreadsheetError);
            EXPECT_EQ(disk.FileCount(), 0u);
        }
        // Saved over the workbook it came from: the old file stays whole, nothing else is left.
        {
            const std::string old = ReadBytes(Fixture(c.fixture));
            SmallDisk disk(scratch / "over", old.size() + size / 2);
            ASSERT_EQ(disk.error(), "");
            const std::string target = disk / (std::string("list") + c.ending);
            std::filesystem::copy_file(Fixture(c.fixture), target);
            EXPECT_THROW(doc->SaveTo(target), sheet::SpreadsheetError);
            EXPECT_EQ(disk.FileCount(), 1u);
            EXPECT_EQ(ReadBytes(target), old);
        }
    }
}

} // namespace
