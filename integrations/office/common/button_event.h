#pragma once

#include "integrations/office/common/command_bars.h"
#include "integrations/office/common/document_converter.h"

namespace OfficeCommon {

// The click handler of one toolbar button; connected to one button once.
class ButtonEvent {
public:
    explicit ButtonEvent(DocumentConverter& converter) : converter_(converter) {}
    virtual ~ButtonEvent() = default;
    ButtonEvent(const ButtonEvent&) = delete;
    ButtonEvent& operator=(const ButtonEvent&) = delete;

    // False (refused) when the handler already listens to a button.
    bool Connect(const std::u16string& command);
    bool IsConnected() const { return !command_.empty(); }
    const std::u16string& ConnectedCommand() const { return command_; }

    // True when the click did its work.
    virtual bool OnClick(CommandBarButton& button) = 0;

protected:
    DocumentConverter& converter_;

private:
    std::u16string command_;
};

class ConvertButtonEvent : public ButtonEvent {
public:
    using ButtonEvent::ButtonEvent;
    bool OnClick(CommandBarButton& button) override;
};

class ConvertAndMailButtonEvent : public ButtonEvent {
public:
    using ButtonEvent::ButtonEvent;
    bool OnClick(CommandBarButton& button) override;
};

// Inverts "choose the file name" and shows the new value as the button's state.
class ChooseFileNameButtonEvent : public ButtonEvent {
public:
    using ButtonEvent::ButtonEvent;
    bool OnClick(CommandBarButton& button) override;
};

// Inverts "open after converting" and shows the new value as the button's state.
class OpenAfterConvertingButtonEvent : public ButtonEvent {
public:
    using ButtonEvent::ButtonEvent;
    bool OnClick(CommandBarButton& button) override;
};

}  // namespace OfficeCommon
