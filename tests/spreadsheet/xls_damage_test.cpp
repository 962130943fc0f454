// Damaged or hostile workbook streams end in SpreadsheetError with a message, never in a crash.
#include <gtest/gtest.h>

#include <functional>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xls/compound_file.h"
#include "xls_test_support.h"

namespace sheet {
namespace {

using bin::Bytes;

// Offset of the n-th record of the type in a workbook stream, or npos.
std::size_t FindRecord(const Bytes& s, std::uint16_t type, int n = 0) {
    for (std::size_t at = 0; at + 4 <= s.size(); at += 4 + bin::U16(s, at + 2))
        if (bin::U16(s, at) == type && n-- == 0)
            return at;
    return std::string::npos;
}

class DamagedWorkbook : public ::testing::Test {
protected:
    void SetUp() override { dir_ = xls_test::ScratchDir("damage"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the fixture with its workbook stream changed by `damage` and returns the file's path.
    std::string Damaged(const std::function<void(Bytes&)>& damage) {
        const auto raw = xls_test::ReadBytes(xls_test::Fixture("values.xls"));
        cfb::CompoundFile file = cfb::CompoundFile::Parse(Bytes(raw.begin(), raw.end()));
        const std::size_t index = *file.FindRootStream(u"Workbook");
        Bytes stream = file.StreamData(index);
        damage(stream);
        file.SetStreamData(index, stream);
        const std::string path = (dir_ / ("damaged" + std::to_string(count_++) + ".xls")).string();
        const Bytes bytes = file.Serialize();
        xls_test::WriteBytes(path, {bytes.begin(), bytes.end()});
        return path;
    }

    std::filesystem::path dir_;
    int count_ = 0;
};

TEST_F(DamagedWorkbook, OpeningThrowsWithAClearMessage) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"sheet position wrong", [](Bytes& s) { bin::Put32(s, FindRecord(s, 0x0085) + 4, 7); }, "damaged"},
        {"stream ends inside a sheet", [](Bytes& s) { s.resize(FindRecord(s, 0x0809, 1) + 40); }, "damaged"},
        {"record runs past the end",
         [](Bytes& s) {
             s.resize(FindRecord(s, 0x0809, 1) + 4);
             s.push_back(0x08);
         },
         "damaged"},
        {"password protected", [](Bytes& s) { bin::Put16(s, FindRecord(s, 0x005C), 0x002F); }, "password"},
        {"older format", [](Bytes& s) { bin::Put16(s, 0, 0x0409); }, "older"},
        {"no workbook globals", [](Bytes& s) { bin::Put16(s, 6, 0x0010); }, "damaged"},
        {"not a record stream", [](Bytes& s) { std::fill(s.begin(), s.end(), 0xFF); }, "damaged"},
        {"string count beyond the table",
         [](Bytes& s) { bin::Put32(s, FindRecord(s, 0x00FC) + 8, 0x7FFFFFFF); }, "damaged"},
        {"multiple-cell record of a wrong length",
         [](Bytes& s) { bin::Put16(s, FindRecord(s, 0x00FD), 0x00BD); }, "damaged"},
        {"cell record too short", [](Bytes& s) { bin::Put16(s, FindRecord(s, 0x0201), 0x0203); }, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            OpenXlsDocument(Damaged(c.damage));
            ADD_FAILURE() << "opened";
        } catch (const SpreadsheetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(DamagedWorkbook, AWorkbookStreamNamedBookOpens) {
    // Rename the workbook stream in the written directory: "Workbook" becomes "Book".
    auto renamed = [&](const std::function<void(Bytes&)>& damage) {
        const std::string path = Damaged(damage);
        auto bytes = xls_test::ReadBytes(path);
        const std::u16string from = u"Workbook";
        const auto* name = reinterpret_cast<const unsigned char*>(from.data());
        auto at = std::search(bytes.begin(), bytes.end(), name, name + 16);
        EXPECT_NE(at, bytes.end());
        const unsigned char book[16] = {'B', 0, 'o', 0, 'o', 0, 'k', 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::copy(std::begin(book), std::end(book), at);
        *(at + 64) = 10; // the name's length in bytes, with its terminator
        xls_test::WriteBytes(path, bytes);
        return path;
    };
    auto doc = OpenXlsDocument(renamed([](Bytes&) {}));
    EXPECT_EQ(doc->Cell(0, 2, 1).text, "江妍俊");
    try {
        OpenXlsDocument(renamed([](Bytes& s) { bin::Put16(s, 0, 0x0409); }));
        ADD_FAILURE() << "opened";
    } catch (const SpreadsheetError& e) {
        EXPECT_NE(std::string(e.what()).find("older"), std::string::npos) << e.what();
    }
}

TEST_F(DamagedWorkbook, ACellWithAMissingStringThrowsWhenRead) {
    // The first text cell of the first sheet points past the shared strings.
    auto doc = OpenXlsDocument(Damaged([](Bytes& s) { bin::Put32(s, FindRecord(s, 0x00FD) + 10, 0xFFFF); }));
    EXPECT_THROW(doc->Cell(0, 1, 1), SpreadsheetError);
    EXPECT_EQ(doc->Cell(0, 2, 3).number, 765); // the rest of the sheet reads
}

TEST_F(DamagedWorkbook, CellRecordsOutOfOrderOrRepeatedReadAsTheLastOneSays) {
    // Into the last sheet: numbers at C1, then A1, then C1 again, then a MULRK over B1:D1 that covers
    // both C1 and a cell after it, then E1 and A1 once more. Written in that order, they read as the
    // last record for each cell says.
    auto number = [](Bytes& out, std::uint16_t type, std::uint16_t column, std::uint32_t rk) {
        bin::Add16(out, type);
        bin::Add16(out, 10);
        bin::Add16(out, 0);
        bin::Add16(out, column);
        bin::Add16(out, 15);
        bin::Add32(out, rk);
    };
    auto rk = [](int v) { return static_cast<std::uint32_t>(v) << 2 | 0x02; };
    const std::string path = Damaged([&](Bytes& s) {
        Bytes cells;
        number(cells, 0x027E, 2, rk(1));
        number(cells, 0x027E, 0, rk(2));
        number(cells, 0x027E, 2, rk(3));
        bin::Add16(cells, 0x00BD);
        bin::Add16(cells, 6 + 3 * 6);
        bin::Add16(cells, 0);
        bin::Add16(cells, 1);
        for (int v : {4, 5, 6}) {
            bin::Add16(cells, 15);
            bin::Add32(cells, rk(v));
        }
        bin::Add16(cells, 3);
        number(cells, 0x027E, 4, rk(7));
        number(cells, 0x027E, 0, rk(8));
        const std::size_t at = FindRecord(s, 0x0200, 2);
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(at + 4 + bin::U16(s, at + 2)), cells.begin(),
                 cells.end());
    });
    auto doc = OpenXlsDocument(path);
    std::vector<double> row;
    for (int column = 1; column <= 5; ++column)
        row.push_back(doc->Cell(2, 1, column).number);
    EXPECT_EQ(row, (std::vector<double>{8, 4, 5, 6, 7}));
    // Writing into the middle of the run keeps its other cells.
    doc->SetCellText(2, 1, 3, "x");
    doc->SaveTo(path);
    auto again = OpenXlsDocument(path);
    EXPECT_EQ(again->Cell(2, 1, 2).number, 4);
    EXPECT_EQ(again->Cell(2, 1, 3).text, "x");
    EXPECT_EQ(again->Cell(2, 1, 4).number, 6);
}

TEST_F(DamagedWorkbook, FlippedBytesNeverCrash) {
    // Deterministic single-byte changes all over the stream: each either opens (and then reads and saves)
    // or throws the engine's error.
    const auto raw = xls_test::ReadBytes(xls_test::Fixture("values.xls"));
    cfb::CompoundFile file = cfb::CompoundFile::Parse(Bytes(raw.begin(), raw.end()));
    const std::size_t size = file.StreamData(*file.FindRootStream(u"Workbook")).size();
    for (std::size_t at = 0; at < size; at += 97) {
        for (std::uint8_t value : {0x00, 0xFF, 0x80}) {
            const std::string path = Damaged([&](Bytes& s) { s[at] = value; });
            try {
                auto doc = OpenXlsDocument(path);
                for (int sheet = 0; sheet < doc->SheetCount(); ++sheet) {
                    const CellArea a = doc->UsedArea(sheet);
                    for (int r = a.firstRow; r < a.firstRow + std::min(a.rowCount, 20); ++r)
                        for (int c = a.firstColumn; c < a.firstColumn + std::min(a.columnCount, 10); ++c)
                            doc->Cell(sheet, r, c);
                }
                doc->SetCellText(0, 1, 1, "x");
                doc->SaveTo(path);
                OpenXlsDocument(path);
            } catch (const SpreadsheetError&) {
            }
            std::filesystem::remove(path);
        }
    }
}

} // namespace
} // namespace sheet
