#include "result_list_fixture.h"

#include "shell/model/result_list.h"

void LoadList(PlacementModel& model, const std::vector<std::string>& headers,
              const std::vector<ListRow>& rows, int firstClass, int lastClass) {
    CResultTable& list = GetResultList();
    ClearResultList(list);
    list.InsertColumn(0, "#");
    list.InsertColumn(1, "");
    for (std::size_t c = 0; c < headers.size(); ++c)
        list.InsertColumn(static_cast<int>(c) + 2, headers[c]);

    model.ResetModel();
    for (std::size_t c = 0; c < headers.size(); ++c) {
        model.m_columnNames.Add(headers[c]);
        model.m_nonNumericMarkers.Add(0);
        if (headers[c] == "Name")
            model.m_nNameColumn = static_cast<int>(c);
        if (headers[c] == "Sex")
            model.m_nSexColumn = static_cast<int>(c);
    }
    for (const ListRow& row : rows) {
        std::vector<std::string> cells{row.marker};
        cells.insert(cells.end(), row.cells.begin(), row.cells.end());
        AppendResultRow(list, cells);
        model.m_nRowsRead += 1;
        if (row.marker != "Y")
            model.m_nStudentCount += 1;
    }
    model.m_nProgramState = 2;
    model.m_nFirstClass = firstClass;
    model.m_nLastClass = lastClass;
}
