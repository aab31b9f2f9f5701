#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/commands/actions/action_control.h"

class Action;
class wxInfoBar;

// The message bar under the ribbon bound to its command (2681): it shows while the action is
// visible, with the warning picture and one line of text. Closing it by its button tells the
// active view that its message is gone and makes the action invisible.
class MessageBarControl : public ActionControl {
public:
    // Told when the bar shows or hides, so that its frame makes room for it.
    using ShownHandler = std::function<void(bool shown)>;
    // Binds the action of the command, then shows the text in the bar when it shows.
    MessageBarControl(uint32_t id, wxInfoBar* bar, const std::u16string& message,
                      ShownHandler onShown = {});
    ~MessageBarControl() override;

    const std::u16string& GetMessage() const noexcept { return message_; }
    // An empty text keeps the one before.
    void SetMessage(const std::u16string& message);
    // The user closed the bar with its button.
    void OnClosed();

    void Enable() override;
    void Disable() override;
    void Check() override {}
    void Uncheck() override {}
    void Show() override;
    void Hide() override;
    void Execute() override {}
    // A Params<std::u16string> becomes the message.
    void SetValue(const ActionParams& parameters) override;

private:
    std::shared_ptr<Action> action_;
    wxInfoBar* bar_;
    std::u16string message_;
    ShownHandler onShown_;
};
