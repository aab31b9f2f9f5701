#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XStatusListener.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "integrations/office/common/callback_interface.h"
#include "integrations/office/common/command_panel.h"
#include "integrations/office/common/document_converter.h"
#include "integrations/office/common/extension/host_addin.h"

namespace OfficeExtension {

// The state of one add-in that its windows share: its converter, initialised at the add-in's
// first window and released (the options saved) at the last one's close.
struct AddInState {
    std::shared_ptr<OfficeApplication> application;
    OfficeCommon::DocumentConverter converter;
    int connections = 0;
};

// What a command shows: whether it can be run and, for a checkbox, whether it is checked.
struct CommandState {
    bool enabled = false;
    std::optional<bool> checked;
};

// The add-in in one office window: connected when the window is made, disconnected when it
// goes. A window whose office is too old gets no commands.
class CConnect {
public:
    CConnect(const HostAddIn& addIn, AddInState& state,
             css::uno::Reference<css::uno::XComponentContext> context,
             css::uno::Reference<css::frame::XFrame> frame);
    ~CConnect();
    CConnect(const CConnect&) = delete;
    CConnect& operator=(const CConnect&) = delete;

    // False when the add-in refused the window (the reason is in the log).
    bool OnConnection();
    void OnDisconnection();

    bool HasCommands() const { return commands_; }
    bool Handles(const std::u16string& command) const;
    // Runs a menu entry or toolbar button of this window: false when it failed.
    bool Run(const std::u16string& command);
    CommandState StateOf(const std::u16string& command) const;

    void AddListener(const std::u16string& command,
                     const css::uno::Reference<css::frame::XStatusListener>& listener);
    void RemoveListener(const std::u16string& command,
                        const css::uno::Reference<css::frame::XStatusListener>& listener);
    // Tells every listener the state of its command.
    void NotifyListeners();

    const css::uno::Reference<css::frame::XFrame>& Frame() const { return frame_; }

private:
    void Notify(const std::u16string& command,
                const css::uno::Reference<css::frame::XStatusListener>& listener) const;
    void LeaveConverter();

    const HostAddIn& addIn_;
    AddInState& state_;
    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XFrame> frame_;
    OfficeCommon::ICallbackInterface callbacks_;
    std::shared_ptr<OfficeCommon::CommandPanel> panel_;
    std::multimap<std::u16string, css::uno::Reference<css::frame::XStatusListener>> listeners_;
    bool counted_ = false;
    bool commands_ = false;
};

}  // namespace OfficeExtension
