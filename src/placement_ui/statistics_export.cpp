#include "placement_ui/statistics_export.h"

#include <QWidget>

#include "exchange/exchange_ui.h"
#include "exchange/spreadsheet_error_text.h"
#include "exchange/workbook_family.h"
#include "foundation/config_store.h"
#include "foundation/file_utils.h"
#include "foundation/language.h"
#include "foundation/number_text.h"
#include "foundation/program_info.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/foundation_files.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/text_utils.h"
#include "foundation/translation.h"
#include "placement/text_helpers.h"
#include "placement_ui/same_name_stats_dialog.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/spreadsheet/variant.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_text.h"
#include "samples/sample_writers.h"
#include "shell/cell_list_ctrl.h"
#include "shell/main_frame.h"

namespace {

constexpr std::size_t kHeadingLimit = 254;
const char kLineEnd[] = "\r\n";

void ShowMessage(const std::string& text, void* owner) {
    platform::PlatformMessageBox(text, std::string(), platform::MB_OK, owner);
}

std::string LowerTail(const std::string& path, std::size_t count) {
    if (path.size() < count)
        return std::string();
    return LowerText(path.substr(path.size() - count));
}

// The save dialog: the exchange's own when installed, else the platform's file dialog.
std::string RunSaveDialog(void* owner, const std::string& proposed, const std::string& filter,
                          const std::string& folder) {
    const auto& dialog = GetExchangeUi().saveFileDialog;
    if (dialog)
        return dialog(owner, proposed, filter, folder);
    return platform::RunSaveFileDialog(static_cast<QWidget*>(owner), proposed, filter, folder);
}

// Puts a moved-aside file back after a failed export and tells the user.
void RestoreTarget(const StatisticsTarget& target, void* owner, const std::string& reason) {
    std::string text = TranslateText(textstore::kStatsFailedKey) + " " + target.path;
    if (!reason.empty())
        text += "\r\n" + reason;
    if (!target.movedAside.empty()) {
        platform::RemoveFile(target.path);
        if (platform::RenameNoReplace(target.movedAside, target.path))
            text += "\r\n" + TranslateText(textstore::kStatsRestoredKey);
        else
            text += "\r\n" + target.movedAside;
    }
    ShowMessage(text, owner);
}

void ShowDone(const std::string& path, void* owner) {
    platform::PlatformMessageBox(TranslateText(textstore::kStatsDoneKey) + textstore::kStatsPathOpen + path +
                                     textstore::kStatsPathClose + TranslateText(textstore::kStatsDoneEndKey),
                                 TranslateText(textstore::kExportStatsKey),
                                 platform::MB_OK | platform::MB_TASKMODAL | platform::MB_TOPMOST, owner);
}

void FinishTarget(const StatisticsTarget& target) {
    if (!target.movedAside.empty())
        platform::RemoveFile(target.movedAside);
}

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

template <class Family>
int WriteStatisticsWorkbook(QWidget* owner, const TableTexts& statistics, StatisticsFormat format) {
    const std::optional<StatisticsTarget> target = ChooseStatisticsTarget(format, GetMainFrame());
    if (!target)
        return -1;
    WriteEmptyWorkbook(target->path);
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
        book.AttachDispatch(Family::Open(books, target->path));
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
        book.Save();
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

int WriteStatisticsHtml(QWidget* owner, const TableTexts& statistics) {
    const std::optional<StatisticsTarget> target =
        ChooseStatisticsTarget(StatisticsFormat::kHtml, GetMainFrame());
    if (!target)
        return -1;
    const std::string page = BuildStatisticsHtml(statistics, ReadSameNameTexts());
    // The page goes to a temporary file beside the target that takes the target's name only once it is
    // complete, so a full disk leaves no cut-off page behind.
    if (!platform::ReplaceFileContent(target->path, page)) {
        RestoreTarget(*target, owner, std::string());
        return -1;
    }
    FinishTarget(*target);
    ShowDone(target->path, owner);
    return 0;
}

} // namespace

TableTexts ReadTableTexts(const CCellListCtrl& table) {
    TableTexts texts;
    const int columns = table.GetColumnCount();
    for (int c = 0; c < columns; ++c) {
        std::string heading = table.GetColumnHeading(c);
        if (heading.size() > kHeadingLimit)
            heading.resize(kHeadingLimit);
        texts.headings.push_back(std::move(heading));
    }
    for (int r = 0; r < table.GetItemCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(table.GetItemText(r, c));
        texts.rows.push_back(std::move(row));
    }
    return texts;
}

TableTexts ReadSameNameTexts() {
    CSameNameStatsDlg dialog;
    dialog.m_nMode = 1;
    dialog.m_bExportOnly = true;
    dialog.exec();
    TableTexts texts;
    const int width = dialog.m_nExportColumns;
    if (width <= 0)
        return texts;
    const int entries = dialog.m_exportCells.GetSize() / width;
    for (int c = 0; c < width; ++c)
        texts.headings.push_back(dialog.m_exportCells.GetAt(c));
    for (int r = 1; r < entries; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < width; ++c)
            row.push_back(dialog.m_exportCells.GetAt(r * width + c));
        texts.rows.push_back(std::move(row));
    }
    return texts;
}

std::string HtmlEscape(std::string text) {
    const std::pair<const char*, const char*> pairs[] = {{textstore::kEscapeOld1, textstore::kEscapeNew1},
                                                         {textstore::kEscapeOld2, textstore::kEscapeNew2},
                                                         {textstore::kEscapeOld3, textstore::kEscapeNew3},
                                                         {textstore::kEscapeOld4, textstore::kEscapeNew4},
                                                         {textstore::kEscapeOld5, textstore::kEscapeNew5}};
    for (const auto& [oldText, newText] : pairs)
        if (*oldText != '\0')
            text = ReplaceAllMultibyte(text, oldText, newText);
    if (text.empty())
        text = textstore::kEmptyCellText;
    return text;
}

std::string BuildStatisticsHtml(const TableTexts& statistics, const TableTexts& sameName) {
    const int columns = static_cast<int>(statistics.headings.size());
    std::string page;
    auto line = [&page](const std::string& text) { page += text + kLineEnd; };
    line("<html>");
    line("");
    line("<head>");
    line(std::string(textstore::kHeadA) +
         (GetLanguageMode() == kLanguageTraditional ? textstore::kHeadB : textstore::kHeadC) + "\">");
    line("<title>" + TranslateText(textstore::kPageTitleKey) + "</title>");
    line("</head>");
    line("");
    line("<body>");
    line("");
    line("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">");
    line("  <tr>");
    line("    <td  nowrap=\"nowrap\" colspan=\"" + IntToText(columns) + "\">");
    line("    <p align=\"center\"><b><font color=\"#FF0000\">" + TranslateText(textstore::kStatsTitleKey) +
         "</font></b></p>");
    line("  </tr>");
    line("  <tr>");
    for (int c = 0; c < columns; ++c) {
        page += textstore::kHeading1;
        if (c > 0)
            page += textstore::kHeading2;
        page += textstore::kHeading3;
        page += HtmlEscape(textstore::kHeading4 + statistics.headings[static_cast<std::size_t>(c)]);
        page += textstore::kHeading5;
    }
    line("  </tr>");
    for (const auto& row : statistics.rows) {
        line("  <tr>");
        for (int c = 0; c < columns; ++c) {
            page += "      <td  nowrap=\"nowrap\"";
            if (c > 0)
                page += " align=\"right\"";
            page += ">";
            const std::string cell =
                static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : "";
            line(HtmlEscape(" " + cell) + "</td>");
        }
        line("  </tr>");
    }
    line("  </table>");
    const int width = static_cast<int>(sameName.headings.size());
    if (width > 0 && !sameName.rows.empty()) {
        line("<p> </p>");
        line("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">");
        line("  <tr>");
        line("    <td  nowrap=\"nowrap\" colspan=\"" + IntToText(width) + "\">");
        line("      <p align=\"center\"><font color=\"#FF0000\"><b>" +
             TranslateText(textstore::kSameNameTitleKey) + "</b></font></p>");
        line("    </td>");
        line("  </tr>");
        line("  <tr>");
        for (int c = 0; c < width; ++c)
            line("    <td nowrap=\"nowrap\"><b><font color=\"#0000FF\">" +
                 HtmlEscape(textstore::kSameNamePrefix + sameName.headings[static_cast<std::size_t>(c)]) +
                 "</font></b></td>");
        line("  </tr>");
        for (const auto& row : sameName.rows) {
            line("  <tr>");
            for (int c = 0; c < width; ++c) {
                page += "    <td nowrap=\"nowrap\"";
                if (c == 0 || c == 4)
                    page += " align=\"right\"";
                page += ">";
                const std::string cell =
                    static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : "";
                line(HtmlEscape(textstore::kSameNamePrefix + cell) + "</td>");
            }
            line("  </tr>");
        }
        line("</table>");
    }
    line("</body>");
    line("</html>");
    return page;
}

std::optional<StatisticsTarget> ChooseStatisticsTarget(StatisticsFormat format, void* owner) {
    const std::string listName = RuntimeValue(textstore::kRuntimeExcelName, "", false);
    std::string stem = listName;
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    const std::string proposed = textstore::kProposedNamePrefix + TranslateText(textstore::kStatsNameKey) +
                                 stem + textstore::kStatsNameSuffix;
    std::string filter;
    switch (format) {
    case StatisticsFormat::kExcel:
        filter = TranslateText(textstore::kStatsWorkbookFilterKey) + textstore::kStatsWorkbookFilter;
        break;
    case StatisticsFormat::kWps:
        filter = TranslateText(textstore::kStatsWpsFilterKey) + textstore::kStatsWorkbookFilter;
        break;
    case StatisticsFormat::kHtml:
        filter = TranslateText(textstore::kStatsHtmlFilterKey);
        break;
    }
    const std::string folder = ConfigValue(textstore::kStatsFolderKey, GetProgramDir(), false);
    std::string path = RunSaveDialog(owner, proposed, filter, folder);
    if (path.empty())
        return std::nullopt;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        ConfigValue(textstore::kStatsFolderKey, path.substr(0, slash), true);

    if (format == StatisticsFormat::kHtml) {
        if (LowerTail(path, 4) != textstore::kStatsHtmEnding &&
            LowerTail(path, 5) != textstore::kStatsHtmlEnding)
            path += textstore::kStatsHtmlEnding;
    } else if (LowerTail(path, 4) != textstore::kXlsEnding) {
        path += textstore::kXlsEnding;
    }

    StatisticsTarget target{path, std::string()};
    if (platform::IsFolder(path)) {
        ShowMessage(TranslateText(textstore::kTargetIsFolderKey) + "\r\n" + path, owner);
        return std::nullopt;
    }
    if (FileExists(path)) {
        const int answer = platform::PlatformMessageBox(
            TranslateText(textstore::kFileWordKey) + textstore::kStatsPathOpen + path +
                textstore::kStatsPathClose + TranslateText(textstore::kStatsReplaceQuestionKey),
            TranslateText(textstore::kExportStatsKey),
            platform::MB_YESNO | platform::MB_DEFBUTTON2 | platform::MB_ICONQUESTION, owner);
        if (answer != platform::IDYES)
            return std::nullopt;
        target.movedAside = path + textstore::kStatsBackupSuffix;
        if (!platform::RenameNoReplace(path, target.movedAside)) {
            ShowMessage(TranslateText(textstore::kStatsMoveFailedKey), owner);
            return std::nullopt;
        }
    }
    return target;
}

int ExportStatisticsEt(QWidget* owner, const TableTexts& statistics) {
    return WriteStatisticsWorkbook<WpsFamily>(owner, statistics, StatisticsFormat::kWps);
}

int ExportStatisticsTable(QWidget* owner, const CCellListCtrl& table) {
    if (RuntimeValue(textstore::kRuntimeExcelName, "", false).empty()) {
        ShowMessage(TranslateText(textstore::kNoListNameKey), GetMainFrame());
        return -1;
    }
    const TableTexts statistics = ReadTableTexts(table);
    if (RuntimeValue(textstore::kRuntimeExcelInstalled, "", false) == textstore::kYes)
        return WriteStatisticsWorkbook<ExcelFamily>(owner, statistics, StatisticsFormat::kExcel);
    if (RuntimeValue(textstore::kRuntimeEtInstalled, "", false) == textstore::kYes)
        return ExportStatisticsEt(owner, statistics);
    return WriteStatisticsHtml(owner, statistics);
}
