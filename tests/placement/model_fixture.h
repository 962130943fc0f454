// Small hand-made placement models for the tests.
#pragma once

#include "placement/placement_model.h"

#include <vector>

struct ModelSpec {
    int classes = 2;
    std::vector<int> classOf;            // initial class index of every student
    std::vector<double> sex;             // indicator 0
    std::vector<double> total;           // indicator 1
    std::vector<int> locked;             // locked class index, empty for none
    std::vector<std::vector<int>> peers; // same-name peer rows, empty for none
    std::vector<std::vector<int>> avoid; // classes-to-avoid rows, empty for none
};

// Fills the model from the description as a preparation would (class list 1..C, indicators, weights and
// sums), with no segments; the initial assignment is the best one.
void BuildModel(PlacementModel& model, const ModelSpec& spec);

// Per-class sums of indicator k recomputed from the assignment.
std::vector<double> ExactClassSums(const PlacementModel& model, int k);
