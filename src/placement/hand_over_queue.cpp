#include "placement/hand_over_queue.h"

void HandOverQueue::Push(Task task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_ready.notify_all();
}

int HandOverQueue::RunPending() {
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ++ran;
    }
}

void HandOverQueue::WaitForTask() {
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_tasks.empty(); });
}
