// The workbook readers: one sequence of steps over the Excel and the WPS wrapper families.
#include <exception>
#include <utility>
#include <vector>

#include "exchange/cell_text.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_copy.h"
#include "exchange/list_read_finish.h"
#include "exchange/list_readers.h"
#include "exchange/list_rules.h"
#include "exchange/spreadsheet_error_text.h"
#include "exchange/workbook_family.h"
#include "foundation/number_text.h"
#include "foundation/text_list.h"
#include "foundation/text_store/exchange.h"
#include "foundation/translation.h"
#include "platform/spreadsheet/workbook_document.h"

namespace {

// What a read found, before it replaces the loaded list.
struct WorkbookRead {
    CListReadState state;
    // The main result list's rows: the row number, the exclusion marker, then the data cells.
    CCellRows rows;
    int sheetNumber = 0;
    std::string copyPath;
};

// Reads the chosen sheet's header and rows, from A1 up to the used range's last row and column.
template <class Family> bool ReadSheet(typename Family::Worksheet& sheet, WorkbookRead& read) {
    const UsedArea area = ReadUsedArea<Family>(sheet);
    const long lastRow = area.LastRow();
    const long lastColumn = area.LastColumn();
    typename Family::Range cells;
    cells.AttachDispatch(sheet.GetCells());

    CListReadState& state = read.state;
    for (long c = 1; c <= lastColumn; ++c) {
        const VARIANT value = CellValue<Family>(cells, 1, c);
        const std::optional<std::string> text = CellText(value);
        if (!text) {
            ShowReaderMessage(CellTypeMessage(value, 1, c));
            break;
        }
        state.AddHeaderCell(*text);
    }
    if (!state.HasRequiredColumns()) {
        ShowReaderMessage(RequiredColumnsMessage(textstore::kWorkbookMustIncludeKey));
        return false;
    }

    // Data rows are read over every column of the used range, also past a header cell that ended the scan.
    const int columnCount = static_cast<int>(lastColumn);
    auto valueAt = [](const std::vector<VARIANT>& row, int column) {
        return column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)]
                                                                    : VARIANT{};
    };
    CReadingSession session(static_cast<int>(lastRow), false);
    // Cells past the header's columns are dropped as the rows are built.
    CCellRows& rows = read.rows;
    rows = CCellRows(state.ColumnCount() + 2);
    rows.Reserve(lastRow > 1 ? static_cast<std::size_t>(lastRow - 1) : 0, 0, 0);
    std::vector<VARIANT> values(static_cast<std::size_t>(columnCount));
    for (long r = 2; r <= lastRow; ++r) {
        session.Row(static_cast<int>(r));
        for (int c = 0; c < columnCount; ++c)
            values[static_cast<std::size_t>(c)] = CellValue<Family>(cells, r, c + 1);

        RowCheckCells check;
        check.noPart = NoPartCell(valueAt(values, state.columns.noPart));
        check.name = TrimmedStringCell(valueAt(values, state.columns.name));
        check.sex = TrimmedStringCell(valueAt(values, state.columns.sex));
        check.avoidClasses = AvoidCell(valueAt(values, state.columns.avoidClasses));
        const int dataRow = static_cast<int>(r - 1);
        rows.StartRow();
        rows.AddCell(IntToText(dataRow));
        rows.AddCell(state.CheckRow(static_cast<int>(r), check));
        for (int c = 0; c < columnCount; ++c) {
            const VARIANT& value = values[static_cast<std::size_t>(c)];
            const std::optional<std::string> text = CellText(value);
            if (!text) {
                ShowReaderMessage(CellTypeMessage(value, r, c + 1));
                break;
            }
            if (state.lastRowIncluded && value.vt == VT_BSTR)
                state.MarkCell(c, *text, dataRow);
            rows.AddCell(*text);
        }
        rows.EndRow();
    }
    session.Finish();
    return true;
}

// Opens the workbook, lets the user choose among its usable sheets, reads that sheet and saves the
// temporary copy. False when nothing was read (the reason has been shown).
template <class Family> bool ReadWorkbook(const std::string& path, WorkbookRead& read) {
    typename Family::Application app;
    if (!app.CreateDispatch(Family::kProgramId)) {
        ShowReaderMessage(TranslateText(textstore::kExcelMissingKey));
        return false;
    }
    typename Family::Workbooks books;
    typename Family::Workbook book;
    typename Family::Worksheets sheets;
    // Closes the workbook and quits the program on every way out, an exception included.
    struct CloseDown {
        typename Family::Application& app;
        typename Family::Workbooks& books;
        typename Family::Workbook& book;
        typename Family::Worksheets& sheets;
        const std::string& fileName;
        ~CloseDown() {
            try {
                app.SetVisible(false);
                sheets.ReleaseDispatch();
                if (book.m_lpDispatch != nullptr)
                    book.Close(VariantOmitted(), VariantText(fileName), VariantOmitted());
                Family::CloseWorkbooks(books);
                book.ReleaseDispatch();
                books.ReleaseDispatch();
                app.Quit();
            } catch (...) {
                // The objects are released below whatever the program says.
            }
            app.ReleaseDispatch();
        }
    } closeDown{app, books, book, sheets, path};

    app.SetVisible(false);
    books.AttachDispatch(app.GetWorkbooks());
    book.AttachDispatch(Family::Open(books, path));
    sheets.AttachDispatch(book.GetWorksheets());
    const long count = sheets.GetCount();

    CItemList indices;
    CTextList names;
    for (long i = 1; i <= count; ++i) {
        typename Family::Worksheet sheet;
        sheet.AttachDispatch(sheets.GetItem(VariantI2(static_cast<short>(i))));
        const UsedArea area = ReadUsedArea<Family>(sheet);
        if (area.rows > 1 && area.columns > 1) {
            indices.Add(i - 1);
            names.Add(sheet.GetName());
        }
    }
    if (indices.IsEmpty()) {
        ShowReaderMessage(TranslateText(textstore::kNoUsableSheetKey));
        return false;
    }
    if (indices.GetSize() == 1) {
        read.sheetNumber = static_cast<int>(indices.GetAt(0)) + 1;
    } else {
        const auto& choose = GetExchangeUi().chooseSheet;
        const int row = choose ? choose(names) : -1;
        if (row < 0 || row >= indices.GetSize())
            return false;
        read.sheetNumber = static_cast<int>(indices.GetAt(row)) + 1;
    }

    typename Family::Worksheet sheet;
    sheet.AttachDispatch(sheets.GetItem(VariantI2(static_cast<short>(read.sheetNumber))));
    if (!ReadSheet<Family>(sheet, read))
        return false;

    read.copyPath = MakeTemporaryCopyPath(path);
    const VARIANT o = VariantOmitted();
    book.SaveAs(VariantText(read.copyPath), o, o, o, o, o, 0, o, o, o, o);
    return true;
}

template <class Family> int ReadWorkbookList(const std::string& path) {
    WorkbookRead read;
    bool done = false;
    bool failed = false;
    std::string failure;
    {
        // The spreadsheet program is quit and its new processes ended before any dialog follows.
        CProcessBracket<Family> processes;
        try {
            done = ReadWorkbook<Family>(path, read);
        } catch (const std::exception& error) {
            failed = true;
            failure = SpreadsheetErrorText(error);
        }
    }
    if (failed) {
        // The previous list stays loaded: nothing of it has been touched yet.
        ShowReaderMessage(TranslateText(textstore::kReadFailedKey) + "\r\n" + failure);
        return -1;
    }
    if (!done)
        return -1;

    CommitListRead(read.state, std::move(read.rows));
    ForgetPreviousCopy(read.copyPath);
    int resultColumn = read.state.columns.result;
    if (resultColumn >= 0)
        resultColumn += 1;
    RecordLoadedList(read.copyPath, path, IntToText(read.sheetNumber), resultColumn);
    FinishListRead(read.state);
    return 0;
}

} // namespace

int ReadExcelList(const std::string& path) {
    return ReadWorkbookList<ExcelFamily>(path);
}

int ReadEtList(const std::string& path) {
    return ReadWorkbookList<WpsFamily>(path);
}
