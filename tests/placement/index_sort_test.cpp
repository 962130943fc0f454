#include "placement/index_sort.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> ByKey(const std::vector<int>& keys) {
    CItemList keyList;
    for (int k : keys)
        keyList.Add(k);
    CItemList order;
    order.Add(99); // emptied first
    SortIndicesByKey(keyList, order);
    std::vector<int> result;
    for (int i = 0; i < order.GetSize(); ++i)
        result.push_back(static_cast<int>(order.GetAt(i)));
    return result;
}

std::vector<int> ByValue(const std::vector<double>& values) {
    std::vector<int> order(values.size(), -7);
    SortIndicesByValue(values.data(), order.data(), static_cast<int>(values.size()));
    return order;
}

TEST(IndexSortTest, KeysAscendAndEqualKeysKeepTheirIndexOrder) {
    EXPECT_EQ(ByKey({}), std::vector<int>{});
    EXPECT_EQ(ByKey({5, -2, 5, 0, -2}), (std::vector<int>{1, 4, 3, 0, 2}));
    EXPECT_EQ(ByKey({3, 3, 3}), (std::vector<int>{0, 1, 2}));
}

TEST(IndexSortTest, ValuesFallAndEqualNeighboursAreExchanged) {
    EXPECT_EQ(ByValue({3, 1, 2}), (std::vector<int>{0, 2, 1}));
    // Every pass exchanges equal neighbours, so all-equal values come out reversed.
    EXPECT_EQ(ByValue({1, 1, 1}), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(ByValue({1, 2, 2, 1}), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(ByValue({4}), (std::vector<int>{0}));
}

} // namespace
