// The text list reader: a tab-separated .txt or comma-separated .csv file, read record by record into
// the rows of the main result list.
#include "exchange/list_readers.h"

#include <climits>
#include <string_view>
#include <vector>

#include "exchange/delimited_scan.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_copy.h"
#include "exchange/list_encoding.h"
#include "exchange/list_file.h"
#include "exchange/list_read_finish.h"
#include "exchange/list_rules.h"
#include "foundation/number_text.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "platform/files.h"
#include "platform/mbcs.h"
#include "shell/model/cell_rows.h"

namespace {

// The classes-not-allowed field as the row check sees it: "5.0" and "5." test as "5".
std::string AvoidFieldForCheck(std::string field) {
    if (field.find('.') == std::string::npos)
        return field;
    while (!field.empty() && field.back() == '0')
        field.pop_back();
    if (!field.empty() && field.back() == '.')
        field.pop_back();
    return field;
}

void ShowPathMessage(const char* key, const std::string& path) {
    std::string text = TranslateText(key);
    platform::MbcsReplaceAll(text, "%s", path);
    ShowReaderMessage(text);
}

std::string_view FieldAt(const std::vector<std::string_view>& fields, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < fields.size()
               ? fields[static_cast<std::size_t>(column)]
               : std::string_view();
}

} // namespace

int ReadTextList(const std::string& path) {
    using namespace textstore;
    const std::string ending = LowerText(SourceEnding(path));
    char delimiter = 0;
    if (ending == kTxtEnding)
        delimiter = '\t';
    else if (ending == kCsvEnding)
        delimiter = ',';
    else
        return -1;

    std::string text;
    {
        std::string bytes;
        const int read = ReadListFile(path, bytes);
        if (read == kListFileTooLarge) {
            ShowPathMessage(kTextListTooLargeKey, path);
            return -1;
        }
        if (read < 0 || bytes.empty()) {
            ShowPathMessage(kNoContentKey, path);
            return -1;
        }
        text = ListTextToCodePage(std::move(bytes));
    }
    // Every record holds as many cells as the widest one. The shape is known before anything is kept.
    const DelimitedShape shape = MeasureDelimitedText(text, delimiter);
    if (shape.records * shape.maxFields > kMaxTextListCells ||
        shape.records > static_cast<std::size_t>(INT_MAX)) {
        ShowPathMessage(kTextListTooLargeKey, path);
        return -1;
    }
    const int columnCount = static_cast<int>(shape.maxFields);
    const int rowCount = static_cast<int>(shape.records);

    CDelimitedScanner scanner(text, delimiter);
    std::vector<std::string_view> fields;
    scanner.NextRecord(fields);
    CListReadState state;
    for (int c = 0; c < columnCount; ++c)
        state.AddHeaderCell(std::string(FieldAt(fields, c)));
    if (!state.HasRequiredColumns()) {
        ShowReaderMessage(RequiredColumnsMessage(kTextMustIncludeKey));
        return -1;
    }

    // The main result list's rows: the row number, the exclusion marker, then every field unchanged. They
    // are built beside the loaded list, which stays as it is until the whole list was read.
    CCellRows rows(columnCount + 2);
    const auto dataRows = static_cast<std::size_t>(rowCount - 1);
    rows.Reserve(dataRows, text.size() + dataRows * (IntToText(rowCount).size() + 1));
    {
        CReadingSession session(rowCount, true);
        for (int t = 1; scanner.NextRecord(fields); ++t) {
            session.Row(t + 1);
            RowCheckCells check;
            if (state.columns.noPart >= 0)
                check.noPart = FieldAt(fields, state.columns.noPart);
            check.name = FieldAt(fields, state.columns.name);
            check.sex = FieldAt(fields, state.columns.sex);
            if (state.columns.avoidClasses >= 0)
                check.avoidClasses =
                    AvoidFieldForCheck(std::string(FieldAt(fields, state.columns.avoidClasses)));
            const std::string marker = state.CheckRow(t + 1, check);
            rows.StartRow();
            rows.AddCell(IntToText(t));
            rows.AddCell(marker);
            for (int c = 0; c < columnCount; ++c) {
                const std::string_view field = FieldAt(fields, c);
                if (state.lastRowIncluded && state.markers.GetAt(c) == 0)
                    state.MarkCell(c, std::string(field), t);
                rows.AddCell(field);
            }
            rows.EndRow();
        }
        session.Finish();
    }
    std::string().swap(text);
    CommitListRead(state, std::move(rows));

    const std::string copy = MakeTemporaryCopyPath(path);
    const bool copied = platform::CopyFileTo(path, copy, false);
    ForgetPreviousCopy(copy);
    // Without its copy the list cannot be written back later: no copy is recorded, and the user is told.
    RecordLoadedList(copied ? copy : std::string(), path, std::string(), state.columns.result);
    if (!copied)
        ShowReaderMessage(TranslateText(kTextListCopyFailedKey) + "\r\n" + copy);

    FinishListRead(state);
    return 0;
}
