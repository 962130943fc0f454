/*
 * Maps each SampleImage value to the byte image linked into the program; the images are declared
 * here in the embedded namespace. GetSampleImage returns a pointer and a size into that constant
 * data and copies nothing. WriteSampleImage and the start-up rule use these bytes.
 */
#include "samples/sample_images.h"

namespace embedded {
extern const unsigned char sample_gbk_xls[];
extern const std::size_t sample_gbk_xls_size;
extern const unsigned char sample_big5_xls[];
extern const std::size_t sample_big5_xls_size;
extern const unsigned char sample_gbk_txt[];
extern const std::size_t sample_gbk_txt_size;
extern const unsigned char sample_big5_txt[];
extern const std::size_t sample_big5_txt_size;
extern const unsigned char sample_gbk_csv[];
extern const std::size_t sample_gbk_csv_size;
extern const unsigned char sample_big5_csv[];
extern const std::size_t sample_big5_csv_size;
extern const unsigned char empty_workbook_xls[];
extern const std::size_t empty_workbook_xls_size;
} // namespace embedded

SampleImageBytes GetSampleImage(SampleImage image) {
    using namespace embedded;
    switch (image) {
    case SampleImage::WorkbookGbk:
        return {sample_gbk_xls, sample_gbk_xls_size};
    case SampleImage::WorkbookBig5:
        return {sample_big5_xls, sample_big5_xls_size};
    case SampleImage::TxtGbk:
        return {sample_gbk_txt, sample_gbk_txt_size};
    case SampleImage::TxtBig5:
        return {sample_big5_txt, sample_big5_txt_size};
    case SampleImage::CsvGbk:
        return {sample_gbk_csv, sample_gbk_csv_size};
    case SampleImage::CsvBig5:
        return {sample_big5_csv, sample_big5_csv_size};
    // EmptyWorkbook breaks out to the return below. So does any value outside the listed cases.
    case SampleImage::EmptyWorkbook:
        break;
    }
    return {empty_workbook_xls, empty_workbook_xls_size};
}
