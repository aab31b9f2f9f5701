/*
 * Blocks a worker thread while its dialog is shown on the GUI thread. A dialog call wraps its
 * window function into work, which RunOnGuiThread lists as a Pending in the shared State and
 * posts. State::Run and Close then compete under one mutex to set done, and the first to do so
 * decides what the waiting caller gets.
 */
#include "app/shell/frame/gui_message_relay.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

namespace {

// Both flags are guarded by State's mutex. done with ran still false means that Close gave the
// answer.
struct Pending {
    explicit Pending(std::function<void()> work) : work(std::move(work)) {}
    std::function<void()> work;
    std::condition_variable answered;
    bool done = false;
    bool ran = false;
};

}  // namespace

struct GuiMessageRelay::State {
    explicit State(Windows windows) : windows(std::move(windows)) {}

    // Runs the work unless it was answered (by Close) before its turn came.
    void Run(const std::shared_ptr<Pending>& pending) {
        {
            std::lock_guard lock(mutex);
            if (pending->done)
                return;
        }
        // Runs unlocked: the work lasts as long as its dialog, and Close must be able to take the
        // mutex meanwhile.
        pending->work();
        std::lock_guard lock(mutex);
        // Close came while the dialog was up: its caller has been told false, so this late result
        // is dropped.
        if (pending->done)
            return;
        pending->done = true;
        pending->ran = true;
        waiting.remove(pending);
        pending->answered.notify_all();
    }

    const Windows windows;
    std::mutex mutex;
    bool closed = false;
    std::list<std::shared_ptr<Pending>> waiting;
};

GuiMessageRelay::GuiMessageRelay(std::thread::id guiThread, Post post, Windows windows)
    : guiThread_(guiThread),
      post_(std::move(post)),
      state_(std::make_shared<State>(std::move(windows))) {}

GuiMessageRelay::~GuiMessageRelay() {
    Close();
}

bool GuiMessageRelay::RunOnGuiThread(std::function<void()> work) {
    // The state, not the relay, is what the wait below may outlive the relay on.
    const std::shared_ptr<State> state = state_;
    const bool onGuiThread = std::this_thread::get_id() == guiThread_;
    {
        std::lock_guard lock(state->mutex);
        if (state->closed)
            return false;
    }
    // Queuing here would deadlock, as the thread would wait for a task that only it can run.
    if (onGuiThread) {
        work();
        return true;
    }
    auto pending = std::make_shared<Pending>(std::move(work));
    {
        std::lock_guard lock(state->mutex);
        state->waiting.push_back(pending);
    }
    post_([state, pending] { state->Run(pending); });
    std::unique_lock lock(state->mutex);
    // The predicate also covers work that finished before this wait began, whose notification
    // nobody heard.
    pending->answered.wait(lock, [&] { return pending->done; });
    return pending->ran;
}

int32_t GuiMessageRelay::ShowMessage(const Converter::WorkerMessage& message) {
    // The answer lives with the queued work, which may run after a closed relay stopped waiting.
    auto answer = std::make_shared<std::optional<int32_t>>();
    const std::shared_ptr<State> state = state_;
    // Everything is captured by value, because the task may run after this call has returned.
    if (!RunOnGuiThread([state, answer, message] { *answer = state->windows.message(message); }))
        return 0;
    return answer->value_or(0);
}

std::filesystem::path GuiMessageRelay::ChooseSaveFile(const Converter::SaveFileRequest& request) {
    auto answer = std::make_shared<std::filesystem::path>();
    const std::shared_ptr<State> state = state_;
    if (!RunOnGuiThread([state, answer, request] { *answer = state->windows.saveFile(request); }))
        return {};
    return *answer;
}

std::filesystem::path GuiMessageRelay::ChooseFolder(const Converter::FolderRequest& request) {
    auto answer = std::make_shared<std::filesystem::path>();
    const std::shared_ptr<State> state = state_;
    if (!RunOnGuiThread([state, answer, request] { *answer = state->windows.folder(request); }))
        return {};
    return *answer;
}

void GuiMessageRelay::Close() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    // ran stays false, so each woken caller returns false, and a task still queued finds done set
    // and skips its work.
    for (const std::shared_ptr<Pending>& pending : state_->waiting) {
        pending->done = true;
        pending->answered.notify_all();
    }
    state_->waiting.clear();
}
