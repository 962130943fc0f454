#include "exchange/backup_before_messages.h"

#include <mutex>

struct BackupSettledBeforeMessages::State {
    std::mutex mutex;
    platform::FileBackup* backup = nullptr; // none once the watch has ended
    std::thread::id thread;
    platform::MessageBoxHandler previous;
    std::optional<Outcome> outcome;

    // The first call decides: a written target drops the backup, anything else restores it. Restore drops
    // it too when the file is still the one backed up, else renames it back.
    Outcome Settle(bool written) {
        std::lock_guard lock(mutex);
        if (!outcome && backup) {
            if (written) {
                backup->Drop();
                outcome = Outcome::Dropped;
            } else {
                outcome = backup->Restore() ? Outcome::Restored : Outcome::Kept;
            }
        }
        return outcome.value_or(Outcome::Kept);
    }

    int Show(const platform::MessageBoxRequest& request) {
        // A message of the saving thread before the writer's word that the target is written tells a
        // failure, so the old file is put back first. Messages of other threads say nothing about this
        // export.
        if (std::this_thread::get_id() == thread)
            Settle(false);
        platform::MessageBoxHandler handler;
        {
            std::lock_guard lock(mutex);
            handler = previous;
        }
        return handler ? handler(request) : platform::StandardErrorMessageBox(request);
    }
};

BackupSettledBeforeMessages::BackupSettledBeforeMessages(platform::FileBackup& backup)
    : state_(std::make_shared<State>()) {
    state_->backup = &backup;
    state_->thread = std::this_thread::get_id();
    // The handler before this one is filled in under the lock, so a message in between waits for it.
    std::lock_guard lock(state_->mutex);
    state_->previous = platform::SetMessageBoxHandler(
        [state = state_](const platform::MessageBoxRequest& request) { return state->Show(request); });
}

BackupSettledBeforeMessages::~BackupSettledBeforeMessages() {
    // An export left by an exception has not finished: the old file is put back.
    state_->Settle(false);
    std::lock_guard lock(state_->mutex);
    platform::SetMessageBoxHandler(state_->previous);
    state_->backup = nullptr;
}

void BackupSettledBeforeMessages::Written() {
    state_->Settle(true);
}

BackupSettledBeforeMessages::Outcome BackupSettledBeforeMessages::Finish(bool exported) {
    return state_->Settle(exported);
}
