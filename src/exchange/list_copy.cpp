#include "exchange/list_copy.h"

#include <ctime>

#include "foundation/file_utils.h"
#include "foundation/number_text.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/time_utils.h"
#include "platform/files.h"
#include "platform/mbcs.h"

std::string SourceEnding(const std::string& path) {
    const std::size_t dot = platform::MbcsReverseFind(path, '.');
    if (dot == platform::kNotFound || dot == 0)
        return std::string();
    return path.substr(dot);
}

std::string SourceFileName(const std::string& path) {
    const std::size_t slash = platform::MbcsReverseFind(path, '/');
    return slash == platform::kNotFound ? path : path.substr(slash + 1);
}

std::string MakeTemporaryCopyPath(const std::string& sourcePath) {
    std::string folder = GetProgramDir();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    folder += textstore::kTempFolder;
    CreateDirectoryPath(folder);
    return folder + FormatTime(std::time(nullptr), textstore::kTimeFormatCompactLower) +
           SourceEnding(sourcePath);
}

void ForgetPreviousCopy(const std::string& keep) {
    using namespace textstore;
    const std::string previous = RuntimeValue(kRuntimeExcelCopy, "", false);
    if (!previous.empty() && previous != keep)
        platform::RemoveFile(previous);
    for (const char* name : {kRuntimeExcelCopy, kRuntimeExcelName, kRuntimeExcelSheet, kRuntimeExcelCol})
        RuntimeValue(name, "", true);
}

void RecordLoadedList(const std::string& copyPath, const std::string& sourcePath, const std::string& sheet,
                      int resultColumn) {
    using namespace textstore;
    RuntimeValue(kRuntimeExcelCopy, copyPath, true);
    RuntimeValue(kRuntimeExcelName, SourceFileName(sourcePath), true);
    RuntimeValue(kRuntimeExcelSheet, sheet, true);
    RuntimeValue(kRuntimeExcelCol, IntToText(resultColumn), true);
}
