#include "placement/sorted_order_front.h"

#include "placement/index_sort.h"

#include <cmath>
#include <vector>

int SortedOrderFront(const double* values, int count) {
    if (count < 1)
        return -1;
    double largest = values[0];
    for (int t = 0; t < count; ++t) {
        if (std::isnan(values[t])) {
            std::vector<int> order(static_cast<std::size_t>(count));
            SortIndicesByValue(values, order.data(), count);
            return order[0];
        }
        if (values[t] > largest)
            largest = values[t];
    }
    // The holders of the largest value, in index order, with the smaller values in front of each.
    thread_local std::vector<int> holders;
    thread_local std::vector<int> queue;
    holders.clear();
    for (int t = 0; t < count; ++t)
        if (values[t] == largest)
            holders.push_back(t);
    const int m = static_cast<int>(holders.size());
    if (m == 1)
        return holders[0];

    const int passes = count - m + 1;
    queue.clear();
    queue.reserve(static_cast<std::size_t>(passes) + m);
    std::size_t head = 0;
    int joined = 0;
    auto join = [&](int pass) {
        while (joined < m && holders[joined] - joined == pass)
            queue.push_back(holders[joined++]);
    };
    join(0);
    for (int pass = 1; pass <= passes; ++pass) {
        if (head < queue.size()) {
            queue.push_back(queue[head]);
            ++head;
        }
        join(pass);
    }
    return queue[head + m - 2];
}
