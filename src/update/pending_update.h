// Finishing an update at start-up: removing the update folder that an installed new version leaves behind
// (case A), or, when this run is the new version started from the update folder, putting its files in place
// of the installed ones and starting the installed program (case B). Either case first finishes an install
// that a kill cut short, as the record it left in the update folder says (pending_update.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct PendingUpdateActions {
    // Waits the given milliseconds between attempts.
    std::function<void(int milliseconds)> wait;
    // Shows a plain message (no owner, OK only) with the caption.
    std::function<void(const std::string& text, const std::string& caption)> showMessage;
    // Starts a program from its argument vector; 0 when it was started.
    std::function<int(const std::vector<std::string>& arguments)> startProgram;
};

enum class PendingUpdateResult {
    Continue, // nothing pending, or the update folder was removed: start-up goes on
    Failed,   // a message was shown; start-up ends
    Restart,  // the installed program was started (after an install, or after a start that finished one as
              // another version than this process's), or the new version in the update folder after a record
              // that could not be read; this process ends with exit code 0
    Done,     // this process is the new version in the update folder, which another start of it installed
              // meanwhile: nothing is left to do, and it ends with exit code 0
};

PendingUpdateResult FinishPendingUpdate(const PendingUpdateActions& actions);
