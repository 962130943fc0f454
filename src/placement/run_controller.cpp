#include "placement/run_controller.h"

#include "foundation/number_text.h"
#include "foundation/out_of_memory.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement.h"
#include "foundation/text_utils.h"
#include "placement/optimiser_steps.h"

#include <new>

// Forwards a step's progress text and caption to the owner thread.
class PlacementRunController::WorkerObserver : public StepObserver {
public:
    explicit WorkerObserver(PlacementRunController& controller) : m_controller(controller) {}
    void SetProgressText(const std::string& text) override {
        PlacementView& view = m_controller.m_view;
        m_controller.Post([&view, text] { view.SetProgressText(text); });
    }
    void SetCaption(const std::string& text) override {
        PlacementView& view = m_controller.m_view;
        m_controller.Post([&view, text] { view.SetCaption(text); });
    }

private:
    PlacementRunController& m_controller;
};

PlacementRunController::PlacementRunController(PlacementModel& model, PlacementView& view, Poster poster)
    : m_model(model), m_view(view), m_poster(std::move(poster)) {}

PlacementRunController::~PlacementRunController() {
    m_stopRequested.store(true);
    if (m_worker.joinable())
        m_worker.join();
    m_lifetime.reset();
}

void PlacementRunController::Post(Task task) {
    // A task that arrives after the controller has gone does nothing.
    std::weak_ptr<Lifetime> alive = m_lifetime;
    Task guarded = [alive, task = std::move(task)] {
        if (alive.lock())
            task();
    };
    if (m_poster)
        m_poster(std::move(guarded));
    else
        m_queue.Push(std::move(guarded));
}

int PlacementRunController::ProcessPendingTasks() {
    return m_queue.RunPending();
}

void PlacementRunController::RunUntilIdle() {
    while (m_chainAlive) {
        m_queue.WaitForTask();
        m_queue.RunPending();
    }
    m_queue.RunPending();
}

void PlacementRunController::StartPlacement(bool quick) {
    // One chain at a time: a Start while a chain is alive is ignored.
    if (m_chainAlive)
        return;
    m_stopRequested.store(false);
    ContinueChain(quick);
}

void PlacementRunController::ContinueChain(bool quick) {
    m_chainAlive = true;
    m_view.SetRunningState(true);
    m_running = true;
    if (m_stepCandidates < 1)
        m_stepCandidates = 1;

    if (m_worker.joinable())
        m_worker.join();
    const int candidates = m_stepCandidates;
    const bool showObjective = m_showObjective;
    const int threads = m_workerThreads;
    m_worker = std::thread([this, quick, candidates, showObjective, threads, hook = m_beforeAllocation] {
        WorkerObserver observer(*this);
        const StepContext context{m_stopRequested, showObjective, candidates, &observer, threads, hook};
        int code = kStepOutOfMemory;
        try {
            code = quick ? QuickPlacementThread(m_model, context) : DeepOptimizeThread(m_model, context);
        } catch (const std::bad_alloc&) {
            // Running out of memory ends the step as a stop does: the best assignment comes back, and
            // the sums are rebuilt for it (which takes no memory).
            m_model.EvaluateAndKeepBest(false);
        }
        Post([this, code] {
            if (m_worker.joinable())
                m_worker.join();
            FinishStep(code);
        });
    });
}

void PlacementRunController::FinishStep(int code) {
    try {
        OnPlacementFinished(code);
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    }
}

int PlacementRunController::OnTimerTick() {
    if (!m_running)
        return -1;
    m_timerTicks += 1;
    return m_timerTicks % 10;
}

void PlacementRunController::OnPlacementFinished(int code) {
    m_running = false;
    m_view.RefreshTable();
    if (m_showObjective)
        m_view.SetCaption(DoubleToText(m_model.ComputeObjective(), true));

    if (code == kStepOutOfMemory) {
        EndOutOfMemory();
        return;
    }
    if (m_stopRequested.load()) {
        GoIdle();
        return;
    }
    if (code != kStepFoundNothing) {
        ContinueChain(code == kStepQuickKept);
        return;
    }
    if (m_stepCandidates < m_model.m_nCandidateCount && m_stepCandidates < m_model.m_nStudentCount) {
        m_stepCandidates = m_model.m_nCandidateCount;
        ContinueChain(false);
        return;
    }
    if (RuntimeValue(textstore::kAutoAdjustName, "", false) == textstore::kYes &&
        TryAutomaticWeightAdjustment())
        return;
    GoIdle();
}

bool PlacementRunController::TryAutomaticWeightAdjustment() {
    PlacementModel& m = m_model;
    const int classes = m.ClassCount();
    int best = -1;
    double widest = -2147483647.0;
    for (int k = 0; k < m.m_nIndicatorCount; ++k) {
        double low = 2147483647.0;
        double high = -2147483647.0;
        int lowClass = -1;
        int highClass = -1;
        for (int c = 0; c < classes; ++c) {
            const double mean = m.m_classSums[static_cast<std::size_t>(k) * classes + c] /
                                static_cast<double>(m.m_classCounts[c]);
            if (mean < low) {
                low = mean;
                lowClass = c;
            }
            if (mean > high) {
                high = mean;
                highClass = c;
            }
        }
        if (lowClass < 0 || highClass < 0)
            continue;
        const double spread = high - low;
        if (spread > widest ||
            (spread == widest && best >= 0 && m.m_weightMultipliers[k] < m.m_weightMultipliers[best])) {
            best = k;
            widest = spread;
        }
    }
    if (best < 0 || !(static_cast<double>(m.m_nMaxWeightMultiplier) > m.m_weightMultipliers[best]))
        return false;

    m.m_weightMultipliers[best] += 1.0;
    m_stepCandidates = 0;
    m_timerTicks = 0;
    m.ApplyChangedWeights();
    m_view.RefreshTable();
    ContinueChain(false);
    return true;
}

void PlacementRunController::EndOutOfMemory() {
    // The chain ends as after a stop, and the user learns why; the model keeps its assignment and the
    // loaded list.
    GoIdle();
    ShowOutOfMemory();
}

void PlacementRunController::GoIdle() {
    m_view.SetRunningState(false);
    m_running = false;
    m_stepCandidates = 0;
    m_timerTicks = 0;
    m_chainAlive = false;
}
