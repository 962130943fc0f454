/*
 * Runs the same-name dialog in mode 1 and export mode, then splits its flat list of cells into
 * headings and rows of m_nExportColumns cells each.
 */
#include "placement_ui/same_name_table.h"

#include "placement_ui/same_name_stats_dialog.h"

TableTexts ReadSameNameTexts() {
    CSameNameStatsDlg dialog;
    dialog.m_nMode = 1;
    dialog.m_bExportOnly = true;
    dialog.exec();
    TableTexts texts;
    const int width = dialog.m_nExportColumns;
    if (width <= 0)
        return texts;
    // The number of cells divided by the width includes the heading row, so the rows start at 1: 4
    // columns and 12 cells give the headings and two rows.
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
