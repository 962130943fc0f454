// The first entry of the exchange sort's order found without the sort, and the candidate slots built on
// it against the re-sorted slots, on random values with many ties.
#include "candidate_slots.h"
#include "placement/index_sort.h"
#include "placement/ranked_candidate_slots.h"
#include "placement/sorted_order_front.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(SortedOrderFrontTest, IsTheEntryTheExchangeSortPutsFirst) {
    std::mt19937 rng(7);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Pool {
        const char* name;
        std::vector<double> values;
    };
    const std::vector<Pool> pools = {
        {"one value", {5.0}},
        {"two values", {1.0, 2.0}},
        {"small integers", {0.0, 1.0, 2.0, 3.0}},
        {"mostly the largest", {9.0, 9.0, 9.0, 9.0, 1.0}},
        {"with infinity and signed zeros", {inf, -inf, 0.0, -0.0, 1.0}},
        {"close doubles", {1.0, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0)}},
        {"with NaN", {nan, 1.0, 2.0}},
    };
    for (const Pool& pool : pools) {
        for (int round = 0; round < 400; ++round) {
            const int count = static_cast<int>(rng() % 90);
            std::vector<double> values(count);
            for (double& v : values)
                v = pool.values[rng() % pool.values.size()];
            std::vector<int> order(count);
            SortIndicesByValue(values.data(), order.data(), count);
            ASSERT_EQ(SortedOrderFront(values.data(), count), count > 0 ? order[0] : -1)
                << pool.name << " round " << round;
        }
    }
}

// Offers the same stream to both slot sets and compares them after every offer.
TEST(RankedCandidateSlotsTest, KeepTheSameSlotsAsTheResortedSlots) {
    std::mt19937 rng(11);
    struct Setup {
        int count;
        int levels;  // offered values are drawn from this many levels
        double step; // distance of neighbouring levels; below the slack they count as equal
    };
    const std::vector<Setup> setups = {{1, 5, 1.0},    {2, 3, 1.0},    {7, 4, 1.0},   {40, 6, 1.0},
                                       {40, 6, 3e-11}, {300, 50, 1.0}, {300, 3, 1.0}, {0, 3, 1.0}};
    for (const Setup& setup : setups) {
        for (int round = 0; round < (setup.count >= 300 ? 2 : 10); ++round) {
            CandidateSlots literal;
            RankedCandidateSlots ranked;
            const double start = 10.0 * setup.levels * setup.step;
            literal.Reset(setup.count, start);
            ranked.Reset(setup.count, start);
            for (int offer = 0; offer < 4 * setup.count + 20; ++offer) {
                const double objective = 1.0 + static_cast<int>(rng() % setup.levels) * setup.step;
                literal.Offer(objective, offer, offer + 1);
                ranked.Offer(objective, offer, offer + 1);
                if (setup.count < 1)
                    continue;
                ASSERT_EQ(ranked.Worst(), literal.OrderAt(0)) << setup.count << " offer " << offer;
                for (int t = 0; t < setup.count; ++t) {
                    ASSERT_EQ(ranked.Value(t), literal.Value(t));
                    ASSERT_EQ(ranked.First(t), literal.First(t));
                    ASSERT_EQ(ranked.Second(t), literal.Second(t));
                }
            }
        }
    }
}

} // namespace
