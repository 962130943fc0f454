// The text list reader: a tab-separated .txt or comma-separated .csv file, parsed into a CTextTable.
#include "exchange/list_readers.h"

#include <vector>

#include "exchange/exchange_ui.h"
#include "exchange/list_copy.h"
#include "exchange/list_encoding.h"
#include "exchange/list_read_finish.h"
#include "exchange/list_rules.h"
#include "exchange/text_table.h"
#include "foundation/file_utils.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "platform/files.h"
#include "platform/mbcs.h"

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

void ShowNoContent(const std::string& path) {
    std::string text = TranslateText(textstore::kNoContentKey);
    platform::MbcsReplaceAll(text, "%s", path);
    ShowReaderMessage(text);
}

} // namespace

int ReadTextList(const std::string& path) {
    using namespace textstore;
    const std::string ending = LowerText(SourceEnding(path));
    char delimiter = 0;
    if (ending == kTabListEnding)
        delimiter = '\t';
    else if (ending == kCommaListEnding)
        delimiter = ',';
    else
        return -1;

    std::string bytes;
    if (ReadTextFile(path, bytes) < 0 || bytes.empty()) {
        ShowNoContent(path);
        return -1;
    }
    CTextTable table;
    table.ParseDelimitedText(ListTextToCodePage(bytes), delimiter, false);
    const int columnCount = table.GetColumnCount();
    const int rowCount = table.GetRowCount();
    if (columnCount == 0 || rowCount == 0) {
        ShowNoContent(path);
        return -1;
    }

    CListReadState state;
    for (int c = 0; c < columnCount; ++c)
        state.AddHeaderCell(table.GetAt(c, 0));
    if (!state.HasRequiredColumns()) {
        ShowReaderMessage(RequiredColumnsMessage(kTextMustIncludeKey));
        return -1;
    }

    std::vector<CTextList> rows;
    rows.reserve(static_cast<std::size_t>(rowCount - 1));
    {
        CReadingSession session(rowCount);
        for (int t = 1; t < rowCount; ++t) {
            session.Row(t + 1);
            RowCheckCells check;
            if (state.columns.noPart >= 0)
                check.noPart = table.GetAt(state.columns.noPart, t);
            check.name = table.GetAt(state.columns.name, t);
            check.sex = table.GetAt(state.columns.sex, t);
            if (state.columns.avoidClasses >= 0)
                check.avoidClasses = AvoidFieldForCheck(table.GetAt(state.columns.avoidClasses, t));
            CTextList& cells = rows.emplace_back();
            cells.Add(state.CheckRow(t + 1, check));
            for (int c = 0; c < columnCount; ++c) {
                std::string field = table.GetAt(c, t);
                if (state.lastRowIncluded)
                    state.MarkCell(c, field, t);
                cells.Add(std::move(field));
            }
        }
        session.Finish();
    }
    CommitListRead(state, rows);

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
