#pragma once

// The installed office of a test, driven over UNO: a private profile with the suite's
// extension, the office started headless on a pipe of its own, and hidden documents whose
// windows the add-in connects to.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <com/sun/star/frame/FeatureStateEvent.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

namespace OfficeTesting {

using rtl::OUString;

OUString Url(const std::filesystem::path& file);
std::string Utf8(const OUString& text);

// `unopkg` on the profile; its exit status and output.
struct UnopkgResult {
    int exitCode = -1;
    std::string output;
};
UnopkgResult Unopkg(const std::filesystem::path& profile,
                    const std::vector<std::string>& arguments);

class OfficeSession {
public:
    // Starts the office on the profile (made when missing) and connects to it: headless, or
    // on the display with the given arguments (e.g. "--calc") when there are some.
    explicit OfficeSession(const std::filesystem::path& profile,
                           const std::vector<std::string>& shown = {});
    ~OfficeSession();
    OfficeSession(const OfficeSession&) = delete;
    OfficeSession& operator=(const OfficeSession&) = delete;

    bool Connected() const { return context_.is(); }
    pid_t Pid() const { return pid_; }
    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }

    // Loads a document hidden or shown (a private:factory URL makes a new one); its window.
    css::uno::Reference<css::frame::XFrame> Load(const std::string& url, bool hidden = true);
    // The window whose title holds the text; null when none has it.
    css::uno::Reference<css::frame::XFrame> FrameTitled(const std::string& part);
    void Close(const css::uno::Reference<css::frame::XFrame>& frame);

    // Runs a command in the window: nullopt when the window offers no such command, else
    // whether it succeeded.
    std::optional<bool> Dispatch(const css::uno::Reference<css::frame::XFrame>& frame,
                                 const std::string& command);
    // The state the command's provider reports for it; nullopt when nobody provides it.
    std::optional<css::frame::FeatureStateEvent> State(
        const css::uno::Reference<css::frame::XFrame>& frame, const std::string& command);

    // The UI names of the window's toolbars.
    std::vector<std::string> Toolbars(const css::uno::Reference<css::frame::XFrame>& frame);
    // The commands and labels of a toolbar's items ("" for a separator), with those of a
    // drop-down's entries after it, indented by two blanks.
    std::vector<std::string> ToolbarItems(const css::uno::Reference<css::frame::XFrame>& frame,
                                          const std::string& uiName);

    // A configuration value of the office ("/org.openoffice.Setup/Product", "name").
    void SetConfiguration(const std::string& node, const std::string& name,
                          const std::string& value);
    std::string Configuration(const std::string& node, const std::string& name);

    // Ends the office (its windows are closed and the add-in disconnected first).
    bool Terminate();

private:
    pid_t pid_ = -1;
    css::uno::Reference<css::uno::XComponentContext> context_;
};

}  // namespace OfficeTesting
