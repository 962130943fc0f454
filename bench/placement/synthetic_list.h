// Synthetic student lists for benchmarks and golden results: a list in the main result list, prepared
// into the placement model exactly as the program prepares a loaded list.
#pragma once

#include "placement/placement_model.h"

#include <cstdint>
#include <string>

struct SyntheticListSpec {
    int students = 200;
    int classes = 4;
    int scoreColumns = 3;    // balanced score columns; the total is their sum
    int segments = 0;        // score segments by total (0, or 2 and more)
    int candidateCount = 50; // configured K
    std::uint32_t seed = 1;
    bool category = true;    // one category column with three values
    bool sameNames = true;   // some students share a name
    bool constraints = true; // some locked students and some classes to avoid
    bool tenths = false;     // every score with a decimal fraction .1 to .9 (sums that round and drift)
};

// Fills the main result list with the list and prepares thePlacementModel-like model from it (the
// class range 1..classes, even class sizes, same-name mode 1).
void PrepareSyntheticList(PlacementModel& model, const SyntheticListSpec& spec);

// Checksum of the current assignment (FNV-1a over the class indices).
std::uint64_t AssignmentChecksum(const PlacementModel& model);

// The exact bits of a double, as 16 hexadecimal digits.
std::string DoubleBits(double value);
