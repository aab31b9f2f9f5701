/*
 * Ties one office window to its add-in, from connection to disconnection, and answers for the
 * window's commands in between. OnConnection counts the window, sets up the shared converter for
 * the first one and picks a host mode, which decides whether a command panel is made. Commands are
 * then looked up in the panel first and among the ribbon controls second, by Handles, Run and
 * StateOf alike. Two counts are shared between windows: the add-in's connections, which govern the
 * converter, and connectedWindows, which governs the button pictures.
 */
#include "integrations/office/common/extension/connect.h"

#include <com/sun/star/frame/FeatureStateEvent.hpp>
#include <com/sun/star/util/URLTransformer.hpp>

#include "common/logger/logger.h"
#include "integrations/office/common/button_images.h"
#include "integrations/office/common/extension/extension_folder.h"
#include "integrations/office/common/extension/layout_manager_bars.h"
#include "integrations/office/common/extension/uno_text.h"
#include "integrations/office/common/host_version.h"
#include "integrations/office/common/ribbon_text.h"
#include "platform/utf8/utf8.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;

namespace {

// FindControl is asked with UTF-8 text, while commands arrive as UTF-16.
std::string Narrow(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// How many windows of every add-in are connected: the pictures are forgotten with the last.
int connectedWindows = 0;

}  // namespace

CConnect::CConnect(const HostAddIn& addIn, AddInState& state,
                   Reference<uno::XComponentContext> context, Reference<frame::XFrame> frame)
    : addIn_(addIn),
      state_(state),
      context_(std::move(context)),
      frame_(std::move(frame)),
      callbacks_(state.converter, addIn.Identity().image, addIn.Identity().convertAndMailImage) {}

CConnect::~CConnect() {
    OnDisconnection();
}

bool CConnect::OnConnection() {
    // A counted window is not connected again but gets its earlier answer, which for a refused
    // window is false. A window whose set-up threw inside the try block is no longer counted, so a
    // later call tries afresh.
    if (counted_)
        return commands_;
    const OfficeCommon::AddInIdentity& identity = addIn_.Identity();
    counted_ = true;
    ++connectedWindows;
    // With two windows the count goes 0, 1, 2, and only the first step initialises the converter.
    // The frame is set beforehand, so the strategies are given an application that already has its
    // active frame.
    if (state_.connections++ == 0) {
        state_.application->SetActiveFrame(frame_);
        state_.converter.Initialize(addIn_.MakePrintStrategy(state_.application),
                                    addIn_.MakeFileNameStrategy(state_.application),
                                    identity.applicationName);
    }
    OfficeCommon::ButtonImages::Instance().Fill(ExtensionFolder());
    try {
        // The tabbed setting is read only from an office of at least kLowestMajorVersion; for an
        // older one it counts as false, unread.
        const int major = OfficeCommon::MajorVersion(OfficeApplication::Version(context_));
        const bool tabbed =
            major >= OfficeCommon::kLowestMajorVersion &&
            OfficeApplication::TabbedInterface(context_, identity.interfaceApplication);
        switch (OfficeCommon::ChooseHostMode(major, tabbed)) {
            case OfficeCommon::HostMode::Refused:
                // The converter stays initialised, as with a host that refuses the add-in.
                Logger::Instance().WriteLine(identity.unsupportedMessage);
                return false;
            case OfficeCommon::HostMode::CommandBar:
                panel_ = std::make_shared<OfficeCommon::CommandPanel>(
                    std::make_shared<LayoutManagerBars>(context_, frame_), state_.converter,
                    OfficeCommon::ButtonImages::Instance());
                break;
            case OfficeCommon::HostMode::Ribbon:
                break;
        }
        commands_ = true;
        return true;
    } catch (const uno::Exception& error) {
        Logger::Instance().WriteLine(ErrorText(error));
    } catch (const std::exception& error) {
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
    }
    // Reached only after an exception. The panel goes before the converter it was built with may
    // be released, and the window no longer counts.
    panel_.reset();
    LeaveConverter();
    return false;
}

// Gives back this window's share of both counts. counted_ makes it work once per connection, so a
// disconnect followed by the destructor cannot lower a count twice.
void CConnect::LeaveConverter() {
    if (!counted_)
        return;
    counted_ = false;
    if (--state_.connections == 0)
        state_.converter.Release();
    if (--connectedWindows == 0)
        OfficeCommon::ButtonImages::Instance().Clear();
}

void CConnect::OnDisconnection() {
    // Cleared first, so that Handles, Run and StateOf turn commands down from here on.
    commands_ = false;
    listeners_.clear();
    panel_.reset();
    LeaveConverter();
}

bool CConnect::Handles(const std::u16string& command) const {
    if (!commands_)
        return false;
    if (panel_ && panel_->Handles(command))
        return true;
    return OfficeCommon::FindControl(Narrow(command)) != nullptr;
}

bool CConnect::Run(const std::u16string& command) {
    if (!commands_)
        return false;
    // The application is shared by the add-in's windows, so it is pointed at this one before the
    // command acts; otherwise another window's frame could still be the active one.
    state_.application->SetActiveFrame(frame_);
    if (panel_ && panel_->Handles(command))
        return panel_->Click(command);
    const OfficeCommon::RibbonControl* control = OfficeCommon::FindControl(Narrow(command));
    // The state is worked out again here, as a command may arrive while its control is disabled.
    if (!control || !StateOf(command).enabled)
        return false;
    if (control->onAction == "Convert")
        return callbacks_.Convert();
    if (control->onAction == "ConvertAndMail")
        return callbacks_.ConvertAndMail();
    if (control->onAction == "CheckFileName")
        return callbacks_.CheckFileName();
    if (control->onAction == "CheckShowPdf")
        return callbacks_.CheckShowPdf();
    return false;
}

CommandState CConnect::StateOf(const std::u16string& command) const {
    CommandState state;
    // Without commands the default state stands: disabled, and no checked value at all.
    if (!commands_)
        return state;
    if (panel_ && panel_->Handles(command)) {
        state.enabled = true;
        // The options as they are: the menu's checkboxes and other windows change them too.
        const auto settings = state_.converter.Settings();
        if (command == OfficeCommon::CommandPanel::kChooseFileName)
            state.checked = settings && settings->ChooseFileName;
        else if (command == OfficeCommon::CommandPanel::kOpenAfterConverting)
            state.checked = settings && settings->OpenAfterConverting;
        return state;
    }
    const OfficeCommon::RibbonControl* control = OfficeCommon::FindControl(Narrow(command));
    if (!control)
        return state;
    // An enabling callback the add-in does not have leaves the control disabled.
    state.enabled = control->getEnabled.empty() ||
                    (control->getEnabled == "GetEnabled" && callbacks_.GetEnabled());
    // A checkBox with no known getPressed callback shows unchecked; another control without one
    // keeps no value, which Notify passes on as an empty State.
    if (control->getPressed == "IsDefaultOutputPath")
        state.checked = callbacks_.IsDefaultOutputPath();
    else if (control->getPressed == "IsShowAfterCBPressed")
        state.checked = callbacks_.IsShowAfterCBPressed();
    else if (control->element == "checkBox")
        state.checked = false;
    return state;
}

// Tells the listener at once, so it need not wait for the next change to learn the state. Adding
// the same pair twice stores it twice.
void CConnect::AddListener(const std::u16string& command,
                           const Reference<frame::XStatusListener>& listener) {
    if (!listener.is())
        return;
    listeners_.emplace(command, listener);
    Notify(command, listener);
}

// Drops one matching entry per call and returns straight away, since erase has made the iterator
// invalid.
void CConnect::RemoveListener(const std::u16string& command,
                              const Reference<frame::XStatusListener>& listener) {
    const auto [first, last] = listeners_.equal_range(command);
    for (auto at = first; at != last; ++at) {
        if (at->second == listener) {
            listeners_.erase(at);
            return;
        }
    }
}

void CConnect::NotifyListeners() {
    // A listener may remove itself while it is told.
    const auto listeners = listeners_;
    for (const auto& [command, listener] : listeners)
        Notify(command, listener);
}

void CConnect::Notify(const std::u16string& command,
                      const Reference<frame::XStatusListener>& listener) const {
    const CommandState state = StateOf(command);
    frame::FeatureStateEvent event;
    event.FeatureURL.Complete = ToOUString(command);
    // parseStrict fills in the other parts of the URL from Complete; if it throws, the event still
    // goes out with the command in Complete.
    try {
        util::URLTransformer::create(context_)->parseStrict(event.FeatureURL);
    } catch (const uno::Exception&) {
    }
    event.IsEnabled = state.enabled;
    event.Requery = false;
    if (state.checked)
        event.State <<= *state.checked;
    try {
        listener->statusChanged(event);
    } catch (const uno::Exception&) {
        // A listener whose window went is dropped with the window.
    }
}

}  // namespace OfficeExtension
