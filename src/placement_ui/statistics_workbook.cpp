#include "placement_ui/statistics_workbook.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "exchange/spreadsheet_error_text.h"
#include "exchange/workbook_family.h"
#include "foundation/file_utils.h"
#include "foundation/number_text.h"
#include "foundation/program_info.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement_ui/same_name_table.h"
#include "platform/files.h"
#include "platform/fs_path.h"
#include "samples/sample_writers.h"
#include "shell/main_frame.h"
#include "spreadsheet/automation/variant.h"

namespace {

template <class Family>
void StyleCell(typename Family::Range& cells, int row, int column, const char* colour) {
    typename Family::Range cell;
    typename Family::Font font;
    VARIANT item = cells.GetItem(VariantI4(row), VariantI4(column));
    cell.AttachDispatch(item.pdispVal);
    font.AttachDispatch(cell.GetFont());
    font.SetBold(VariantI2(1));
    if constexpr (std::is_same_v<Family, WpsFamily>)
        font.SetColor(TextToInt(colour));
    else
        font.SetColor(VariantI4(TextToInt(colour)));
}

} // namespace

// An empty workbook to fill, in "Temp/" beside the program, so that the target gets the finished workbook
// in one step and never holds an empty or half-filled one; removed when the export is over.
class ScratchWorkbook {
public:
    ScratchWorkbook() {
        std::string folder = GetProgramDir();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        folder += textstore::kTempFolder;
        CreateDirectoryPath(folder);
        std::string name = platform::ToFileSystemPath(folder) + "statistics_XXXXXX" + textstore::kXlsEnding;
        const int fd = mkstemps(name.data(), static_cast<int>(std::strlen(textstore::kXlsEnding)));
        if (fd < 0)
            return;
        close(fd);
        path_ = platform::FromFileSystemPath(name);
        WriteEmptyWorkbook(path_);
    }
    ~ScratchWorkbook() {
        if (!path_.empty())
            platform::RemoveFile(path_);
    }
    ScratchWorkbook(const ScratchWorkbook&) = delete;
    ScratchWorkbook& operator=(const ScratchWorkbook&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

template <class Family>
int WriteStatisticsWorkbook(QWidget* owner, const TableTexts& statistics, StatisticsFormat format) {
    std::optional<StatisticsTarget> target = ChooseStatisticsTarget(format, GetMainFrame());
    if (!target)
        return -1;
    const ScratchWorkbook scratch;
    CProcessBracket<Family> processes;
    typename Family::Application app;
    if (!app.CreateDispatch(Family::kProgramId)) {
        RestoreTarget(*target, owner, TranslateText(textstore::kCannotStartSheetKey));
        return -1;
    }
    try {
        app.SetVisible(false);
        typename Family::Workbooks books;
        typename Family::Workbook book;
        typename Family::Worksheets sheets;
        typename Family::Worksheet sheet;
        typename Family::Range cells;
        books.AttachDispatch(app.GetWorkbooks());
        book.AttachDispatch(Family::Open(books, scratch.Path()));
        sheets.AttachDispatch(book.GetWorksheets());
        sheet.AttachDispatch(sheets.GetItem(VariantI2(1)));
        cells.AttachDispatch(sheet.GetCells());
        auto put = [&cells](int row, int column, const std::string& text) {
            cells.SetItem(VariantI4(row), VariantI4(column), VariantText(text));
        };

        const int columns = static_cast<int>(statistics.headings.size());
        const int rows = static_cast<int>(statistics.rows.size());
        put(1, 1, TranslateText(textstore::kStatsTitleKey));
        StyleCell<Family>(cells, 1, 1, textstore::kTitleColour);
        for (int c = 0; c < columns; ++c) {
            put(2, c + 1, statistics.headings[static_cast<std::size_t>(c)]);
            StyleCell<Family>(cells, 2, c + 1, textstore::kHeadingColour);
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                put(r + 3, c + 1, statistics.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);

        const TableTexts sameName = ReadSameNameTexts();
        if (!sameName.rows.empty()) {
            put(rows + 4, 1, TranslateText(textstore::kSameNameTitleKey));
            StyleCell<Family>(cells, rows + 4, 1, textstore::kTitleColour);
            for (std::size_t c = 0; c < sameName.headings.size(); ++c) {
                put(rows + 5, static_cast<int>(c) + 1, sameName.headings[c]);
                StyleCell<Family>(cells, rows + 5, static_cast<int>(c) + 1, textstore::kHeadingColour);
            }
            for (std::size_t r = 0; r < sameName.rows.size(); ++r)
                for (std::size_t c = 0; c < sameName.rows[r].size(); ++c)
                    put(rows + 6 + static_cast<int>(r), static_cast<int>(c) + 1, sameName.rows[r][c]);
        }
        typename Family::Range entire;
        entire.AttachDispatch(cells.GetEntireColumn());
        entire.AutoFit();
        sheet.Activate();
        const VARIANT o = VariantOmitted();
        book.SaveAs(VariantText(target->path), o, o, o, o, o, 0, o, o, o, o);
        app.SetVisible(false);
        app.Quit();
    } catch (const std::exception& error) {
        try {
            app.Quit();
        } catch (...) {
        }
        RestoreTarget(*target, owner, SpreadsheetErrorText(error));
        return -1;
    }
    FinishTarget(*target);
    ShowDone(target->path, owner);
    return 0;
}

template int WriteStatisticsWorkbook<ExcelFamily>(QWidget*, const TableTexts&, StatisticsFormat);
template int WriteStatisticsWorkbook<WpsFamily>(QWidget*, const TableTexts&, StatisticsFormat);
