// Pseudo-random numbers from the C library's generator.
#pragma once

// A pseudo-random number in 0 .. n - 1 (callers pass n >= 1). The first call seeds the generator with
// the current time.
int RandomBelow(int n);
