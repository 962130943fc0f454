#include "foundation/random_utils.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

int RandomBelow(int n) {
    static std::once_flag seeded;
    std::call_once(seeded, [] { std::srand(static_cast<unsigned>(std::time(nullptr))); });
    const int r1 = std::rand();
    const int r2 = std::rand();
    const int r3 = std::rand();
    const int r4 = std::rand();
    const int value = (r1 % 128) << 24 | (r2 % 256) << 16 | (r3 % 256) << 8 | (r4 % 256);
    return n >= 1 ? value % n : 0;
}
