/*
 * Records message boxes for tests. The constructor installs a handler that stores each request and
 * answers from a queue of prepared answers. The destructor puts back the handler that was
 * installed before. Every access to the messages and answers takes one mutex.
 */
#include "platform/message_recorder.h"

namespace platform {

ScopedMessageRecorder::ScopedMessageRecorder() {
    // The lambda captures this, so nested recorders must be destroyed in reverse order of
    // creation, or an earlier recorder would restore a handler pointing at a destroyed one.
    previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& request) { return Answer(request); });
}

ScopedMessageRecorder::~ScopedMessageRecorder() {
    SetMessageBoxHandler(std::move(previous_));
}

void ScopedMessageRecorder::AddAnswer(int answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<MessageBoxRequest> ScopedMessageRecorder::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::size_t ScopedMessageRecorder::Count() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

std::string ScopedMessageRecorder::LastText() const {
    std::lock_guard lock(mutex_);
    return messages_.empty() ? std::string() : messages_.back().text;
}

void ScopedMessageRecorder::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
    // Answers that were queued but not yet used are dropped too.
    answers_.clear();
}

int ScopedMessageRecorder::Answer(const MessageBoxRequest& request) {
    std::lock_guard lock(mutex_);
    messages_.push_back(request);
    // With the queue empty, the answer is the style's default button, as in the standard-error
    // fallback.
    if (answers_.empty())
        return DefaultMessageBoxButton(request.style);
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace platform
