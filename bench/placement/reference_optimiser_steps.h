// The optimiser steps exactly as first written: every tentative swap is applied, scored by a full
// ComputeObjective and undone, and the candidate slots are re-sorted by the exchange sort after each
// replacement. The program runs the faster steps of placement/optimiser_steps.h; these are kept outside
// the program's library, as the reference that the tests and the benchmarks compare them with, decision
// for decision.
#pragma once

#include "placement/optimiser_steps.h"

int ReferenceQuickPlacementThread(PlacementModel& model, const StepContext& context);
int ReferenceDeepOptimizeThread(PlacementModel& model, const StepContext& context);
