#pragma once
// A message-box handler for tests: records every request and answers from a script.

#include "platform/message_box.h"

#include <deque>
#include <mutex>
#include <vector>

namespace platform {

// While it lives, every message box is recorded instead of shown. Each box takes the next scripted
// answer; with none left it takes the style's default button. The handler before it comes back when it
// ends.
class ScopedMessageRecorder {
public:
    ScopedMessageRecorder();
    ~ScopedMessageRecorder();
    ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
    ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;

    // Queues the answer for the next box not yet answered.
    void AddAnswer(int answer);

    std::vector<MessageBoxRequest> Messages() const;
    std::size_t Count() const;
    // The text of the last box; empty when there was none.
    std::string LastText() const;
    void Clear();

private:
    int Answer(const MessageBoxRequest& request);

    mutable std::mutex mutex_;
    std::vector<MessageBoxRequest> messages_;
    std::deque<int> answers_;
    MessageBoxHandler previous_;
};

} // namespace platform
