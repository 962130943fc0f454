// The score-segment dialog: the thresholds of the score segments, chosen from presets, edited in a
// list or picked from the list of all total scores. OK writes the segments into the model.
#pragma once

class PlacementModel;

// Runs the dialog over the model (installed as the model's segment-dialog runner).
void RunScoreSegmentDialog(PlacementModel& model);
