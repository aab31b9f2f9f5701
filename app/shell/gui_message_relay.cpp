/*
 * Makes a worker thread sleep until its message is answered. Relay lists a shared record, posts a
 * task and waits; the task shows the message and stores the result, unless Close has already
 * answered 0. One mutex guards the list, the closed flag and the records, and whoever sets done
 * first decides the answer.
 */
#include "app/shell/gui_message_relay.h"

#include <condition_variable>
#include <list>
#include <mutex>

namespace {

struct Pending {
    std::condition_variable answered;
    bool done = false;
    int32_t result = 0;
};

}  // namespace

struct GuiMessageRelay::State {
    explicit State(Show show) : show(std::move(show)) {}

    // Shows the message unless it was answered (by Close) before its turn came.
    void Run(const std::shared_ptr<Pending>& pending, const std::u16string& caption,
             const std::u16string& text, const std::vector<Converter::MessageButton>& buttons) {
        {
            std::lock_guard lock(mutex);
            if (pending->done)
                return;
        }
        // Shown without the lock: the message can stay up for long, and other workers and Close
        // need the mutex meanwhile.
        const int32_t result = show(caption, text, buttons);
        std::lock_guard lock(mutex);
        // Close may have answered while the message was up; its 0 stands.
        if (pending->done)
            return;
        pending->done = true;
        pending->result = result;
        waiting.remove(pending);
        pending->answered.notify_all();
    }

    const Show show;
    std::mutex mutex;
    bool closed = false;
    std::list<std::shared_ptr<Pending>> waiting;
};

GuiMessageRelay::GuiMessageRelay(std::thread::id guiThread, Post post, Show show)
    : guiThread_(guiThread),
      post_(std::move(post)),
      state_(std::make_shared<State>(std::move(show))) {}

GuiMessageRelay::~GuiMessageRelay() {
    Close();
}

int32_t GuiMessageRelay::Relay(const std::u16string& caption, const std::u16string& text,
                               const std::vector<Converter::MessageButton>& buttons) {
    // The state, not the relay, is what the wait below may outlive the relay on.
    const std::shared_ptr<State> state = state_;
    const bool onGuiThread = std::this_thread::get_id() == guiThread_;
    auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(state->mutex);
        // Checked and listed under one lock, so Close either finds the record or makes this call
        // return 0.
        if (state->closed)
            return 0;
        if (!onGuiThread)
            state->waiting.push_back(pending);
    }
    if (onGuiThread)
        return state->show(caption, text, buttons);
    post_(
        [state, pending, caption, text, buttons] { state->Run(pending, caption, text, buttons); });
    std::unique_lock lock(state->mutex);
    // The condition also covers an answer that came before the wait began.
    pending->answered.wait(lock, [&] { return pending->done; });
    return pending->result;
}

void GuiMessageRelay::Close() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    for (const std::shared_ptr<Pending>& pending : state_->waiting) {
        pending->done = true;
        pending->result = 0;
        pending->answered.notify_all();
    }
    state_->waiting.clear();
}
