// What the run control needs of the placement window. Every call arrives on the thread that owns the
// controller (the UI thread in the program).
#pragma once

#include <string>

class PlacementView {
public:
    virtual ~PlacementView() = default;
    virtual void SetProgressText(const std::string& text) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    // Refills the statistics table from the model.
    virtual void RefreshTable() = 0;
    // Switches between the running and the idle control set.
    virtual void SetRunningState(bool running) = 0;
};
