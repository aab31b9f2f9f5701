#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

// What a worker thread asks of its progress window, kept until the window's thread takes it:
// the newest position, caption, button text and text over the bar, and whether to close. Posting
// never waits for the window's thread, which may itself be waiting for the worker to end. `wake`,
// when given, runs on the posting thread when the first request after a take arrives; it must only
// post.
class ProgressRequests {
public:
    struct Pending {
        std::optional<int> position;
        std::optional<std::u16string> caption;
        std::optional<std::u16string> buttonText;
        std::optional<std::u16string> barText;
        bool close = false;
    };

    explicit ProgressRequests(std::function<void()> wake) : wake_(std::move(wake)) {}

    void PostPosition(int position);
    void PostCaption(std::u16string caption);
    void PostButtonText(std::u16string text);
    void PostBarText(std::u16string text);
    void PostClose();

    // Everything posted since the last take, newest values only.
    Pending Take();

private:
    // Runs `change` under the lock; wakes when the requests were empty before.
    void Post(const std::function<void(Pending&)>& change);

    std::mutex mutex_;
    Pending pending_;
    bool waiting_ = false;
    std::function<void()> wake_;
};
