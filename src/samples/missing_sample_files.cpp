/*
 * Puts the sample student lists beside the program at start-up when they are absent. The file-name
 * base comes from the translation table. The run-time spreadsheet flags choose between the
 * workbook and the .txt and .csv lists. The language mode chooses the Big5 or GBK image.
 */
#include "samples/missing_sample_files.h"

#include "foundation/file_utils.h"
#include "foundation/language.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/samples.h"
#include "foundation/translation.h"
#include "samples/sample_writers.h"

#include <string>

namespace {

bool IsInstalled(const char* name) {
    // A value missing from the store reads as the empty default, which never equals kYes.
    return RuntimeValue(name, std::string(), false) == textstore::kYes;
}

void WriteWhenMissing(const std::string& path, SampleImage image) {
    if (!FileExists(path))
        WriteSampleImage(path, image);
}

} // namespace

void WriteMissingSampleFiles() {
    using namespace textstore;
    std::string folder = GetProgramDir();
    // '/' is appended only when the folder does not already end with it.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const std::string base = folder + TranslateText(kSampleBaseNameKey);
    const bool traditional = GetLanguageMode() == kLanguageTraditional;

    if (IsInstalled(kRuntimeExcelInstalled) || IsInstalled(kRuntimeEtInstalled)) {
        WriteWhenMissing(base + kSampleWorkbookEnding,
                         traditional ? SampleImage::WorkbookBig5 : SampleImage::WorkbookGbk);
        // The workbook case returns here, so the .txt and .csv lists are not written.
        return;
    }
    WriteWhenMissing(base + kTxtEnding, traditional ? SampleImage::TxtBig5 : SampleImage::TxtGbk);
    WriteWhenMissing(base + kCsvEnding, traditional ? SampleImage::CsvBig5 : SampleImage::CsvGbk);
}
