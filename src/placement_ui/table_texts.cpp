#include "placement_ui/table_texts.h"

#include "shell/cell_list_ctrl.h"

namespace {

constexpr std::size_t kHeadingLimit = 254;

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
