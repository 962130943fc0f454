#include "placement_ui/segment_dialog.h"

#include "placement/placement_model.h"

void RunScoreSegmentDialog(PlacementModel& model) {
    // Segment balancing off until the dialog is built.
    model.m_nSegmentCount = 0;
}
