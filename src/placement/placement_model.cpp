#include "placement/placement_model.h"

#include "shell/model/result_list.h"

PlacementModel::PlacementModel() {
    m_nProgramState = 0;
    m_nHasResult = 0;
    ResetModel();
}

PlacementModel::~PlacementModel() = default;

void PlacementModel::ResetModel() {
    m_nRowsRead = 0;
    m_nStudentCount = 0;
    m_nMaleCount = 0;
    m_nFemaleCount = 0;
    m_nMaxClassNumber = 0;
    m_nMinClassNumber = 0;

    m_nNameColumn = -1;
    m_nSexColumn = -1;
    m_nTotalColumn = -1;
    m_nClassColumn = -1;
    m_nAvoidColumn = -1;
    m_nFirstClass = -1;
    m_nLastClass = -1;

    m_columnNames.RemoveAll();
    m_lostNames.RemoveAll();
    m_nonNumericMarkers.RemoveAll();
    m_balancedScoreColumns.RemoveAll();
    m_totalOnlyColumns.RemoveAll();
    m_extraIndicatorColumns.RemoveAll();
    m_categoryColumns.RemoveAll();

    m_dIndicatorFactor = 1.0;
    m_dSegmentFactor = 1.0;
    m_nPeerWidth = 0;
    m_nIndicatorCount = 0;
    m_bSingleSwapsExhausted = false;
}

std::string PlacementModel::GetListCellText(int row, int column) const {
    return GetResultCellText(row, column);
}

int PlacementModel::GetListRowCount() const {
    return GetResultList().GetItemCount();
}

void PlacementModel::RunSegmentDialog() {
    if (m_segmentDialogRunner)
        m_segmentDialogRunner(*this);
    ComputeSegmentStats();
}
