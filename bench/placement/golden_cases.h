// Fixed optimiser runs on synthetic lists whose outcome (final assignment and objective) is recorded
// as golden results, so that a faster optimiser can prove that it makes the same decisions.
#pragma once

#include "synthetic_list.h"

#include <string>
#include <vector>

enum class GoldenScenario {
    QuickPass, // one quick pass from the initial assignment
    DeepStep,  // one deep step from the initial assignment with the given K
    Chain,     // a whole chain from Start (quick mode) to idle
};

struct GoldenCase {
    std::string name;
    SyntheticListSpec list;
    GoldenScenario scenario = GoldenScenario::QuickPass;
    int stepCandidates = 1; // K of a deep step
    bool small = false;     // quick enough for the test suite
};

struct GoldenResult {
    std::string checksum;  // of the final assignment, 16 hexadecimal digits
    std::string objective; // bits of the final objective, 16 hexadecimal digits
    int code = -1;         // finish code of a single step; -1 for a chain
    int steps = 0;         // steps run (quick passes and deep steps)
    std::string progress;  // checksum of the sequence of progress texts, by their keys
};

const std::vector<GoldenCase>& GoldenCases();
// threads: of the deep steps' scans (0: one per core).
GoldenResult RunGoldenCase(const GoldenCase& goldenCase, int threads = 0);

// One line of the golden table: name, checksum, objective, code, steps, progress (TAB-separated).
std::string GoldenLine(const GoldenCase& goldenCase, const GoldenResult& result);
