// The acceptance margin of every comparison of objective values, and the tolerance of the segment and
// mean tests: a new value is accepted only when it is lower by at least this much.
#pragma once

inline constexpr double kObjectiveSlack = 1e-10;
