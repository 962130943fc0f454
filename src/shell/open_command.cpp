#include "shell/open_command.h"

#include "foundation/text_store/foundation.h"
#include "foundation/text_store/shell.h"
#include "foundation/translation.h"
#include "platform/mbcs.h"

std::vector<std::string> OpenFilterEntries(bool excelInstalled, bool etInstalled) {
    using namespace textstore;
    std::vector<std::string> entries;
    if (etInstalled)
        entries.push_back(TranslateText(kFilterExcelOrWpsKey));
    else if (excelInstalled)
        entries.push_back(TranslateText(kFilterExcelKey));
    entries.push_back(TranslateText(kFilterTextKey));
    entries.push_back(TranslateText(kFilterCsvKey));
    return entries;
}

int FirstOpenFilter(int entryCount, const std::string& lastLoadType) {
    if (entryCount == 3) {
        if (lastLoadType == textstore::kLoadTypeTxt)
            return 1;
        if (lastLoadType == textstore::kLoadTypeCsv)
            return 2;
    } else if (entryCount == 2 && lastLoadType == textstore::kLoadTypeCsv) {
        return 1;
    }
    return 0;
}

std::string BuildOpenFilterText(const std::vector<std::string>& entries, int first) {
    std::string text;
    auto add = [&text](const std::string& entry) {
        if (!entry.empty())
            text += entry.substr(0, entry.size() - 1);
    };
    if (first >= 0 && first < static_cast<int>(entries.size()))
        add(entries[first]);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (i != first)
            add(entries[i]);
    return text + "|";
}

std::string FolderToRemember(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return std::string();
    return path.substr(0, slash);
}

OpenDispatch DispatchByEnding(const std::string& path, bool excelInstalled) {
    using namespace textstore;
    const std::size_t dot = platform::MbcsReverseFind(path, '.');
    if (dot == std::string::npos || dot == 0)
        return {ListReaderKind::Unsupported, std::string()};
    const std::string ending = platform::MbcsToLower(std::string_view(path).substr(dot + 1));
    if (ending == "xls" || ending == "xlsx")
        return {excelInstalled ? ListReaderKind::Excel : ListReaderKind::Et, kLoadTypeXls};
    if (ending == "et")
        return {ListReaderKind::Et, kLoadTypeXls};
    if (ending == "txt")
        return {ListReaderKind::Text, kLoadTypeTxt};
    if (ending == "csv")
        return {ListReaderKind::Text, kLoadTypeCsv};
    return {ListReaderKind::Unsupported, std::string()};
}
