#include "placement_ui/statistics_html.h"

#include "foundation/file_write_error_text.h"
#include "foundation/language.h"
#include "foundation/number_text.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement/text_helpers.h"
#include "placement_ui/same_name_table.h"
#include "placement_ui/statistics_target.h"
#include "platform/atomic_file.h"
#include "shell/main_frame.h"

namespace {

const char kLineEnd[] = "\r\n";

} // namespace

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

int WriteStatisticsHtml(QWidget* owner, const TableTexts& statistics) {
    std::optional<StatisticsTarget> target = ChooseStatisticsTarget(StatisticsFormat::kHtml, GetMainFrame());
    if (!target)
        return -1;
    const std::string page = BuildStatisticsHtml(statistics, ReadSameNameTexts());
    // The page goes to a temporary file beside the target that takes the target's name only once it is
    // complete, so a full disk leaves no cut-off page behind.
    if (const platform::FileWriteResult written = platform::ReplaceFileContent(target->path, page);
        !written) {
        RestoreTarget(*target, owner, FileWriteErrorText(*written.error));
        return -1;
    }
    FinishTarget(*target);
    ShowDone(target->path, owner);
    return 0;
}
