#include "samples/sample_writers.h"

#include "foundation/byte_buffer.h"
#include "foundation/file_utils.h"
#include "foundation/text_store/samples.h"

#include <cstring>
#include <limits>

void WriteSampleImage(const std::string& path, SampleImage image) {
    // The path must fit the path buffer with its terminating zero.
    if (path.empty() || path.size() >= static_cast<std::size_t>(textstore::kSamplePathBufferSize))
        return;
    const SampleImageBytes bytes = GetSampleImage(image);
    if (bytes.size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return;
    CByteBuffer buffer(static_cast<int>(bytes.size));
    if (!buffer.m_pData)
        return; // no memory for the image: nothing is written
    std::memcpy(buffer.m_pData, bytes.data, bytes.size);
    WriteBufferToFile(path, buffer, textstore::kSampleWriteMode);
}

void WriteSampleWorkbookGbk(std::string path) {
    WriteSampleImage(path, SampleImage::WorkbookGbk);
}

void WriteSampleWorkbookBig5(std::string path) {
    WriteSampleImage(path, SampleImage::WorkbookBig5);
}

void WriteSampleTxtGbk(std::string path) {
    WriteSampleImage(path, SampleImage::TxtGbk);
}

void WriteSampleTxtBig5(std::string path) {
    WriteSampleImage(path, SampleImage::TxtBig5);
}

void WriteSampleCsvGbk(std::string path) {
    WriteSampleImage(path, SampleImage::CsvGbk);
}

void WriteSampleCsvBig5(std::string path) {
    WriteSampleImage(path, SampleImage::CsvBig5);
}

void WriteEmptyWorkbook(std::string path) {
    WriteSampleImage(path, SampleImage::EmptyWorkbook);
}
