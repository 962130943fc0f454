// The seven data images carried inside the program: four sample text lists, two sample workbooks and
// the empty workbook template. Each is a fixed byte sequence, written whole.
#pragma once

#include <cstddef>

enum class SampleImage {
    WorkbookGbk,   // simplified sample workbook, two sheets
    WorkbookBig5,  // traditional sample workbook, two sheets
    TxtGbk,        // tab-separated GBK list
    TxtBig5,       // tab-separated Big5 list
    CsvGbk,        // comma-separated GBK list
    CsvBig5,       // comma-separated Big5 list
    EmptyWorkbook, // three empty sheets, the start of every statistics export to a workbook
};

struct SampleImageBytes {
    const unsigned char* data;
    std::size_t size;
};

SampleImageBytes GetSampleImage(SampleImage image);
