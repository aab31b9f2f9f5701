#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "convert/office_dialog_watcher.h"

// Hands messages that worker threads (the converters) must show to the GUI thread, and waits
// there for the user's answer. Only the GUI thread touches windows.
class GuiMessageRelay {
public:
    // Queues a task to run on the GUI thread.
    using Post = std::function<void(std::function<void()>)>;
    // Shows the message modally on the GUI thread and answers the button's result.
    using Show = std::function<int32_t(const std::u16string& caption, const std::u16string& text,
                                       const std::vector<Converter::MessageButton>& buttons)>;

    GuiMessageRelay(std::thread::id guiThread, Post post, Show show);
    ~GuiMessageRelay();
    GuiMessageRelay(const GuiMessageRelay&) = delete;
    GuiMessageRelay& operator=(const GuiMessageRelay&) = delete;

    // The user's answer; on the GUI thread itself the message is shown at once. 0 when the
    // relay was closed before the message was answered.
    int32_t Relay(const std::u16string& caption, const std::u16string& text,
                  const std::vector<Converter::MessageButton>& buttons);

    // No message is shown any more: the ones still waiting are answered 0 and return. Called on
    // the GUI thread at exit.
    void Close();

private:
    // Shared with the queued tasks, which can run after the relay is gone (the toolkit's queue
    // outlives it at exit).
    struct State;

    const std::thread::id guiThread_;
    const Post post_;
    const std::shared_ptr<State> state_;
};
