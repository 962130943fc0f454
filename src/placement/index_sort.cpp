#include "placement/index_sort.h"

#include <utility>

void SortIndicesByKey(const CItemList& keys, CItemList& order) {
    order.RemoveAll();
    const int count = keys.GetSize();
    for (int i = 0; i < count; ++i)
        order.Add(i);
    for (int end = count - 1; end >= 1; --end) {
        for (int j = 0; j < end; ++j) {
            const auto left = static_cast<int>(keys.GetAt(static_cast<int>(order.GetAt(j))));
            const auto right = static_cast<int>(keys.GetAt(static_cast<int>(order.GetAt(j + 1))));
            if (left > right) {
                const auto held = order.GetAt(j);
                order.SetAt(j, order.GetAt(j + 1));
                order.SetAt(j + 1, held);
            }
        }
    }
}

void SortIndicesByValue(const double* values, int* order, int count) {
    for (int i = 0; i < count; ++i)
        order[i] = i;
    for (int end = count - 1; end >= 1; --end) {
        for (int j = 0; j < end; ++j) {
            if (!(values[order[j]] > values[order[j + 1]]))
                std::swap(order[j], order[j + 1]);
        }
    }
}
