// Calls handed over from worker threads to one owner thread: any thread queues a call, the owner runs
// them in the order they were queued. Every call runs; none replaces another.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class HandOverQueue {
public:
    using Task = std::function<void()>;

    // Queues a call (any thread) and wakes a thread that waits in WaitForTask.
    void Push(Task task);
    // Runs the queued calls on the calling thread, oldest first, until the queue is empty; returns how
    // many ran. Each call runs outside the lock, one at a time, so a call that runs a modal loop (or
    // calls RunPending itself) lets the calls after it run in their order inside it.
    int RunPending();
    // Blocks until at least one call is queued.
    void WaitForTask();

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Task> m_tasks;
};
