// Saving a workbook over a symbolic link, in both formats: the link stays a link and its target takes the
// workbook (a full disk is full_disk_save_test.cpp's).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "spreadsheet/document/document_opener.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet_test_support.h"

namespace {

namespace fs = std::filesystem;
using sheet_test::Fixture;
using sheet_test::ReadBytes;
using sheet_test::TempFolder;
using sheet_test::WriteBytes;
using test_files::FolderEntries;

// Each format is saved over a link in turn, with a fresh folder for each.
constexpr const char* kFormats[] = {"values.xls", "values.xlsx"};

TEST(WorkbookSave, ALinkSavedOverStaysALinkAndItsTargetTakesTheWorkbook) {
    for (const char* fixture : kFormats) {
        SCOPED_TRACE(fixture);
        TempFolder folder;
        fs::create_directory(folder / "real");
        WriteBytes(folder / "real/list", "old");
        // The link target is relative, so it resolves against the folder that holds the link, not
        // against the process's working directory.
        fs::create_symlink("real/list", folder / "saved");
        const auto doc = sheet::OpenWorkbookFile(Fixture(fixture));
        doc->SetCellText(0, 1, 1, "saved through the link");

        doc->SaveTo(folder / "saved");

        EXPECT_TRUE(fs::is_symlink(folder / "saved"));
        // This listing shows that the save left no temporary or replacement file beside the link
        // and its target.
        EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"real", "real/list", "saved"}));
        // If the target still holds "old", it is not a workbook, so the test skips reopening it
        // rather than throwing.
        if (ReadBytes(folder / "real/list") == "old") {
            ADD_FAILURE() << "the link's target was not written";
            continue;
        }
        EXPECT_EQ(sheet::OpenWorkbookFile(folder / "real/list")->Cell(0, 1, 1).text,
                  "saved through the link");
    }
}

} // namespace
