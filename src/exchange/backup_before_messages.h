// The backup that guards an existing target while Save As exports into it, settled before the export
// shows any message: dropped the moment the writer has put the new content in place, restored (or, when
// the file was never replaced, dropped) before any other message. A message waits on the user for as
// long as the user likes, so a program that ends while one is open leaves no backup behind that would
// stand in the way of the next save under that name.
#pragma once

#include <memory>
#include <optional>
#include <thread>

#include "platform/file_backup.h"
#include "platform/message_box.h"

class BackupSettledBeforeMessages {
public:
    // What became of the backup.
    enum class Outcome {
        Dropped,  // the target holds the new content
        Restored, // the export failed and the old content is under the target's name: put back, or it
                  // never left it
        Kept,     // the export failed and the old content could not be put back: it stays under the
                  // backup's name
    };

    // Watches the messages of this thread while it lives; `backup` has been made. Ending unsettled (an
    // exception) restores it.
    explicit BackupSettledBeforeMessages(platform::FileBackup& backup);
    ~BackupSettledBeforeMessages();
    BackupSettledBeforeMessages(const BackupSettledBeforeMessages&) = delete;
    BackupSettledBeforeMessages& operator=(const BackupSettledBeforeMessages&) = delete;

    // The writer's word that the target holds the new content: the backup goes.
    void Written();
    // After the export: settles the backup as the export ended, unless a message or the writer already
    // did, and tells what became of it.
    Outcome Finish(bool exported);

private:
    // Shared with the installed handler, which a message of another thread may still hold a moment after
    // this object has gone.
    struct State;
    std::shared_ptr<State> state_;
};
