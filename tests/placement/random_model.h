// Random placement models with many ties, for comparing the optimiser with its reference.
#pragma once

#include "placement/placement_model.h"

#include <cstdint>

struct RandomModelSpec {
    std::uint32_t seed = 1;
    int students = 24;
    int classes = 3;
    int extraIndicators = 2; // besides sex and total
    int valueRange = 3;      // values are drawn from 0..valueRange-1 (times the scale)
    double scale = 1.0;      // multiplies every drawn value
    double nudge = 0.0;      // a random multiple (0..3) of it is added to extra indicator 0
    int duplicateShare = 4;  // one student in this many copies an earlier one (0: none)
    int segments = 0;        // score segments by total (0, or 2 and more)
    bool constraints = true; // some locked students, same-name pairs and classes to avoid
    double multiplier = 1.0; // weight multiplier of extra indicator 0
};

// Fills the model as a preparation would: indicators, weights, sums, segments, a valid initial
// assignment with equal class sizes where possible, which is also the best one.
void BuildRandomModel(PlacementModel& model, const RandomModelSpec& spec);
