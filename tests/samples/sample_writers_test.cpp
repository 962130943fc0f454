#include "samples/sample_writers.h"

#include "foundation/byte_buffer.h"
#include "foundation/file_utils.h"
#include "sample_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct WriterCase {
    const char* name;
    void (*writer)(std::string);
    const char* dataFile; // under data/samples
    std::size_t size;     // 0: any size
};

const WriterCase kWriters[] = {
    {"WorkbookGbk", WriteSampleWorkbookGbk, "sample_gbk.xls", 0},
    {"WorkbookBig5", WriteSampleWorkbookBig5, "sample_big5.xls", 0},
    {"TxtGbk", WriteSampleTxtGbk, "sample_gbk.txt", 43156},
    {"TxtBig5", WriteSampleTxtBig5, "sample_big5.txt", 46824},
    {"CsvGbk", WriteSampleCsvGbk, "sample_gbk.csv", 43156},
    {"CsvBig5", WriteSampleCsvBig5, "sample_big5.csv", 46824},
    {"EmptyWorkbook", WriteEmptyWorkbook, "empty_workbook.xls", 0},
};

class SampleWriters : public testing::TestWithParam<WriterCase> {};

// Each writer leaves exactly its data file at the path, also over a longer file and when called twice.
TEST_P(SampleWriters, WritesTheWholeImageOverAnyOldContent) {
    const WriterCase& c = GetParam();
    const std::string expected = ReadBytes(std::string(VELDRIS_SOURCE_DIR) + "/data/samples/" + c.dataFile);
    ASSERT_FALSE(expected.empty());
    if (c.size) {
        EXPECT_EQ(expected.size(), c.size);
    }

    TempFolder temp;
    const std::string path = temp.Dir() + "target.bin";
    std::ofstream(path, std::ios::binary) << std::string(expected.size() + 5000, 'x');
    c.writer(path);
    EXPECT_EQ(ReadBytes(path), expected);
    c.writer(path);
    EXPECT_EQ(ReadBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(AllImages, SampleWriters, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// A path of exactly `length` bytes below the folder.
std::string PathOfLength(const TempFolder& temp, std::size_t length) {
    const std::string folder = temp.Dir() + std::string(200, 'd') + "/";
    std::filesystem::create_directory(folder);
    return folder + std::string(length - folder.size() - 4, 'f') + ".txt";
}

TEST(SampleWriterPaths, PathsUpToTheBufferAreWrittenLongerOnesAreRefusedNotCut) {
    TempFolder temp;
    const std::string fits = PathOfLength(temp, 259);
    const std::string tooLong = PathOfLength(temp, 260);
    ASSERT_EQ(fits.size(), 259u);
    ASSERT_EQ(tooLong.substr(0, 259).substr(0, fits.size() - 4), fits.substr(0, fits.size() - 4));

    WriteSampleTxtGbk(fits);
    EXPECT_EQ(ReadBytes(fits), ImageBytes(SampleImage::TxtGbk));

    std::filesystem::remove(fits);
    WriteSampleTxtGbk(tooLong);
    EXPECT_FALSE(FileExists(tooLong));
    // Cutting the long path to 259 characters would have written another file.
    EXPECT_FALSE(FileExists(tooLong.substr(0, 259)));
}

TEST(SampleWriterPaths, AnUnwritableTargetWritesNothingAndReturns) {
    TempFolder temp;
    const std::string inMissingFolder = temp.Dir() + "missing/list.csv";
    WriteSampleCsvGbk(inMissingFolder);
    EXPECT_FALSE(FileExists(inMissingFolder));

    std::filesystem::create_directory(temp.Dir() + "folder.xls");
    WriteEmptyWorkbook(temp.Dir() + "folder.xls");
    EXPECT_TRUE(std::filesystem::is_directory(temp.Dir() + "folder.xls"));
}

TEST(SampleWriterMemory, WithoutMemoryForTheImageTheTargetIsLeftAsItWas) {
    TempFolder temp;
    const std::string path = temp.Dir() + "kept.csv";
    std::ofstream(path, std::ios::binary) << "old";
    const ByteBufferAllocator previous =
        SetByteBufferAllocatorForTesting([](std::size_t) -> void* { return nullptr; });
    WriteSampleCsvBig5(path);
    WriteSampleCsvBig5(temp.Dir() + "new.csv");
    SetByteBufferAllocatorForTesting(previous);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_FALSE(FileExists(temp.Dir() + "new.csv"));
}

} // namespace
