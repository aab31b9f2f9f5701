#pragma once

#include <string>

#include "integrations/office/common/extension/uno_text.h"

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace OfficeExtension {

// The office as an add-in's host application: its version and user-interface mode, and the
// document the current command is run on (the one of the window it came from).
class OfficeApplication {
public:
    explicit OfficeApplication(css::uno::Reference<css::uno::XComponentContext> context)
        : context_(std::move(context)) {}

    void SetActiveFrame(const css::uno::Reference<css::frame::XFrame>& frame) { frame_ = frame; }
    // The active document; throws when there is none.
    css::uno::Reference<css::frame::XModel> ActiveDocument() const;
    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }

    // The office's version text, e.g. "7.4.7.2".
    static std::string Version(const css::uno::Reference<css::uno::XComponentContext>& context);
    // Whether the application (e.g. "Calc") shows the tabbed interface in place of toolbars.
    static bool TabbedInterface(const css::uno::Reference<css::uno::XComponentContext>& context,
                                const std::u16string& application);

private:
    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XFrame> frame_;
};

}  // namespace OfficeExtension
