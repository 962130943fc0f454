// A save writes its file front to back, each write at the end of the last and never a seek, as a file
// system that refuses a write anywhere else (FAT through FUSE) needs: a pipe, which takes no seek at all,
// takes each format's save, and what comes out of it reads as the workbook that was saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "spreadsheet/document/document_opener.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/zip/zip_package.h"
#include "spreadsheet_test_support.h"

namespace {

using sheet::CellValue;
using sheet_test::Fixture;
using sheet_test::TempFolder;

// What write puts into a pipe, read by a thread as it comes, and what write returned.
struct Piped {
    int result = -1;
    std::string bytes;
};
template <class Write> Piped ThroughPipe(const Write& write) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    Piped piped;
    std::thread reader([&] {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            piped.bytes.append(buffer, static_cast<std::size_t>(n));
        }
    });
    try {
        piped.result = write(fds[1]);
    } catch (...) {
        close(fds[1]);
        reader.join();
        close(fds[0]);
        throw;
    }
    close(fds[1]);
    reader.join();
    close(fds[0]);
    return piped;
}

// Every cell of every sheet of a and b is the same.
void ExpectSameCells(const sheet::WorkbookDocument& a, const sheet::WorkbookDocument& b) {
    ASSERT_EQ(a.SheetCount(), b.SheetCount());
    for (int sheet = 0; sheet < a.SheetCount(); ++sheet) {
        const sheet::CellArea area = a.UsedArea(sheet);
        const sheet::CellArea other = b.UsedArea(sheet);
        ASSERT_EQ(area.firstRow, other.firstRow);
        ASSERT_EQ(area.rowCount, other.rowCount);
        ASSERT_EQ(area.columnCount, other.columnCount);
        for (int row = area.firstRow; row < area.firstRow + area.rowCount; ++row) {
            for (int column = area.firstColumn; column < area.firstColumn + area.columnCount; ++column) {
                SCOPED_TRACE(std::to_string(sheet) + "!" + std::to_string(row) + "," +
                             std::to_string(column));
                const CellValue x = a.Cell(sheet, row, column);
                const CellValue y = b.Cell(sheet, row, column);
                EXPECT_EQ(x.type, y.type);
                EXPECT_EQ(x.text, y.text);
                EXPECT_EQ(x.number, y.number);
                EXPECT_EQ(x.boolean, y.boolean);
                EXPECT_EQ(x.errorCode, y.errorCode);
            }
        }
    }
}

TEST(SaveToPipe, EachFormatIsWrittenFrontToBackAndReadsBack) {
    TempFolder folder;
    const struct {
        const char* fixture;
        const char* ending;
    } cases[] = {{"values.xlsx", ".xlsx"}, {"list.xlsx", ".xlsx"}, {"values.xls", ".xls"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::unique_ptr<sheet::WorkbookDocument> doc = sheet::OpenWorkbookFile(Fixture(c.fixture));
        // A changed sheet is written anew, the parts it does not change are copied as they are stored, and
        // a new text may make a part.
        doc->SetCellText(0, 2, 9, "新的班级");
        doc->SetCellNumber(0, 3, 9, 7);
        doc->SetCellFont(0, 2, 9, sheet::FontChange{true, 0xFF0000});
        const Piped piped = ThroughPipe([&](int fd) { return doc->WriteTo(fd); });
        EXPECT_EQ(piped.result, 0);
        const std::string path = folder / (std::string("piped") + c.ending);
        sheet_test::WriteBytes(path, piped.bytes);
        const std::unique_ptr<sheet::WorkbookDocument> back = sheet::OpenWorkbookFile(path);
        EXPECT_EQ(back->Cell(0, 2, 9).text, "新的班级");
        EXPECT_EQ(back->Cell(0, 3, 9).number, 7);
        ExpectSameCells(*doc, *back);
    }
}

// The zip writer on its own: entries deflated as they are written (their CRC and sizes in a descriptor
// after the data), entries copied as stored, an empty one, and a central directory, all through a pipe;
// the package reads back, CRCs checked, by our reader and by Python's.
TEST(SaveToPipe, AZipPackageWrittenIntoAPipeReadsBack) {
    TempFolder folder;
    const sheet::ZipReader source(sheet_test::ReadBytes(Fixture("values.xlsx")));
    std::string large;
    for (int i = 0; i < 200000; ++i)
        large += std::to_string(i * 7919 % 100003) + ",";
    const Piped piped = ThroughPipe([&](int fd) {
        sheet::ZipWriter writer(fd);
        writer.Add("a.txt", "first", 0);
        writer.Add("empty.txt", "", 0);
        writer.AddWritten("large.txt", 0, [&](const sheet::ZipWriter::Sink& sink) {
            for (std::size_t at = 0; at < large.size(); at += 1000)
                sink(std::string_view(large).substr(at, 1000));
        });
        for (int i = 0; i < static_cast<int>(source.Entries().size()); ++i)
            writer.AddRaw(source.ReadRaw(i));
        writer.Close();
        return writer.FileError();
    });
    ASSERT_EQ(piped.result, 0);
    const sheet::ZipReader zip(piped.bytes);
    EXPECT_EQ(zip.Read(zip.Find("a.txt")), "first");
    EXPECT_EQ(zip.Read(zip.Find("empty.txt")), "");
    EXPECT_EQ(zip.Read(zip.Find("large.txt")), large);
    for (int i = 0; i < static_cast<int>(source.Entries().size()); ++i) {
        const sheet::ZipEntryInfo& from = source.Entries()[static_cast<std::size_t>(i)];
        const int at = zip.Find(from.name);
        EXPECT_EQ(zip.Read(at), source.Read(i)) << from.name;
        // A raw copy keeps what the central directory said of the entry.
        const sheet::ZipEntryInfo& copied = zip.Entries()[static_cast<std::size_t>(at)];
        EXPECT_EQ(
            (std::vector<std::uint64_t>{copied.compressedSize, copied.uncompressedSize, copied.crc,
                                        copied.dosDate, copied.internalAttributes, copied.externalAttributes,
                                        static_cast<std::uint64_t>(copied.method)}),
            (std::vector<std::uint64_t>{from.compressedSize, from.uncompressedSize, from.crc, from.dosDate,
                                        from.internalAttributes, from.externalAttributes,
                                        static_cast<std::uint64_t>(from.method)}))
            << from.name;
    }
    const std::string path = folder / "piped.zip";
    sheet_test::WriteBytes(path, piped.bytes);
    const char kCheck[] = R"py(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(z.testzip(), len(z.namelist()), len(z.read('large.txt')))
)py";
    EXPECT_EQ(sheet_test::RunPython(kCheck, {path}), "None " + std::to_string(3 + source.Entries().size()) +
                                                         " " + std::to_string(large.size()) + "\n");
}

// A workbook saved with its entries' sizes after their data opens in another reader of the format
// (openpyxl), its new cells in place. It is saved to a file: the pipe tests above show it is written front
// to back.
TEST(SaveToPipe, AWorkbookWithDataDescriptorsOpensInAnotherReader) {
    TempFolder folder;
    const std::unique_ptr<sheet::WorkbookDocument> doc = sheet::OpenWorkbookFile(Fixture("values.xlsx"));
    doc->SetCellText(0, 2, 9, "新的班级");
    doc->SetCellNumber(0, 3, 9, 7);
    const std::string path = folder / "saved.xlsx";
    doc->SaveTo(path);
    const char kRead[] = R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(ws.cell(2, 9).value, ws.cell(3, 9).value)
)py";
    EXPECT_EQ(sheet_test::RunPython(kRead, {path}), "新的班级 7\n");
}

} // namespace
