// Run control of a placement: a chain of optimiser steps, one worker thread at a time. Each step runs
// on a std::thread; when it ends, the end-of-step decision (OnPlacementFinished) is posted to the
// thread that owns the controller and runs there after the step's thread has ended, so that the model
// and the window are never touched from two threads. That decision starts the next step, raises the
// candidate count, adjusts one weight multiplier automatically, or returns to idle. Running out of
// memory in a step or in that decision ends the chain as a stop does and shows the out-of-memory
// message on the owner thread.
#pragma once

#include "placement/hand_over_queue.h"
#include "placement/placement_model.h"
#include "placement/placement_view.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class PlacementRunController {
public:
    using Task = HandOverQueue::Task;
    // Delivers a task to the owner thread (for the window: a queued call on the UI thread).
    using Poster = std::function<void(Task)>;

    // Without a poster the tasks wait in the controller's own queue until ProcessPendingTasks or
    // RunUntilIdle runs them on the calling thread.
    PlacementRunController(PlacementModel& model, PlacementView& view, Poster poster = {});
    // Requests a stop and waits for a running step to end.
    ~PlacementRunController();
    PlacementRunController(const PlacementRunController&) = delete;
    PlacementRunController& operator=(const PlacementRunController&) = delete;

    // Start: clears the stop request and starts the chain with a quick pass or a deep step; ignored
    // while a chain is alive.
    void StartPlacement(bool quick);
    // Stop: the running step ends at its next polling point and the chain then goes idle. A request
    // made while one step hands over to the next is kept.
    void RequestStop() { m_stopRequested.store(true); }
    // Timer tick: while a step runs, counts the tick and returns the progress position (0..9);
    // otherwise returns -1.
    int OnTimerTick();

    // Runs the queued tasks (own queue only); returns how many ran.
    int ProcessPendingTasks();
    // Runs queued tasks as they arrive until the chain is idle (own queue only).
    void RunUntilIdle();

    void SetShowObjective(bool show) { m_showObjective = show; }
    // Threads of a deep step's scans (0, the default: one per core).
    void SetWorkerThreads(int threads) { m_workerThreads = threads; }
    // Called by the steps before they take memory for their work (StepContext::beforeAllocation).
    void SetBeforeAllocation(std::function<void(int worker)> hook) { m_beforeAllocation = std::move(hook); }
    bool IsRunning() const { return m_running; }
    // True from Start until the chain is idle again; the window refuses to close meanwhile.
    bool IsChainAlive() const { return m_chainAlive; }
    bool IsStopRequested() const { return m_stopRequested.load(); }
    int StepCandidates() const { return m_stepCandidates; }
    int TimerTicks() const { return m_timerTicks; }

private:
    class WorkerObserver;
    struct Lifetime {};

    void ContinueChain(bool quick);
    // Runs OnPlacementFinished on the owner thread; running out of memory there ends the chain.
    void FinishStep(int code);
    void OnPlacementFinished(int code);
    void EndOutOfMemory();
    bool TryAutomaticWeightAdjustment();
    void GoIdle();
    void Post(Task task);

    PlacementModel& m_model;
    PlacementView& m_view;
    Poster m_poster;

    std::atomic<bool> m_stopRequested{false};
    bool m_running = false;
    bool m_chainAlive = false;
    bool m_showObjective = false;
    int m_timerTicks = 0;
    int m_stepCandidates = 0;
    int m_workerThreads = 0;
    std::function<void(int)> m_beforeAllocation;

    std::thread m_worker;
    std::shared_ptr<Lifetime> m_lifetime = std::make_shared<Lifetime>();

    HandOverQueue m_queue;
};
