#include "placement/hand_over_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Calls queued by several threads at once all run on the draining thread, each thread's in its order.
TEST(HandOverQueue, RunsEveryCallOfEveryThreadInItsOrder) {
    constexpr int kThreads = 4;
    constexpr int kCalls = 500;
    HandOverQueue queue;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&queue, &seen, t] {
            for (int i = 0; i < kCalls; ++i)
                queue.Push([&seen, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
        });
    int ran = 0;
    while (ran < kThreads * kCalls) {
        queue.WaitForTask();
        ran += queue.RunPending();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(queue.RunPending(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kCalls)) << t;
        for (int i = 0; i < kCalls; ++i)
            EXPECT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], i) << t;
    }
}

// A call that drains the queue itself (as a modal loop inside a call does) runs the calls queued after it
// in their order and leaves nothing for the outer drain to run twice.
TEST(HandOverQueue, CallThatDrainsRunsTheLaterCallsInOrderOnce) {
    HandOverQueue queue;
    std::vector<int> order;
    int innerRan = -1;
    queue.Push([&] {
        order.push_back(1);
        queue.Push([&] { order.push_back(4); });
        innerRan = queue.RunPending();
    });
    queue.Push([&] { order.push_back(2); });
    queue.Push([&] { order.push_back(3); });
    EXPECT_EQ(queue.RunPending(), 1);
    EXPECT_EQ(innerRan, 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
