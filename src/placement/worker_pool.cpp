#include "placement/worker_pool.h"

#include <algorithm>

int WorkerPool::MachineThreads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int threads) : m_size(threads < 1 ? MachineThreads() : threads) {
    m_threads.reserve(static_cast<std::size_t>(m_size - 1));
    for (int worker = 1; worker < m_size; ++worker)
        m_threads.emplace_back([this, worker] { Serve(worker); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::Run(const std::function<void(int)>& job) {
    {
        std::lock_guard lock(m_mutex);
        m_job = &job;
        m_running = m_size - 1;
        ++m_generation;
    }
    m_wake.notify_all();
    job(0);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_running == 0; });
    m_job = nullptr;
}

void WorkerPool::Serve(int worker) {
    unsigned seen = 0;
    for (;;) {
        const std::function<void(int)>* job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_closing || m_generation != seen; });
            if (m_closing)
                return;
            seen = m_generation;
            job = m_job;
        }
        (*job)(worker);
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_done.notify_one();
    }
}
