/*
 * Offers the add-in's commands to one office window as a UNO object. The office passes the
 * window's frame to initialize and then asks queryDispatch about a command URL; the object returns
 * itself for those it handles, so the same instance is both provider and dispatch. One instance
 * can therefore serve many commands, and dispatch and the listener methods tell them apart by the
 * URL they are given.
 */
#pragma once

#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/implbase4.hxx>

#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

// The add-in's commands ("vnd.vorla.pdf:") in one office window: the menu entries, checkboxes
// and toolbar buttons, with their enabled and checked states. A window the add-in refused
// gets none of them.
class CommandDispatch
    : public cppu::WeakImplHelper4<css::frame::XDispatchProvider, css::frame::XNotifyingDispatch,
                                   css::lang::XInitialization, css::lang::XServiceInfo> {
public:
    static constexpr char kImplementationName[] = "org.vorla.pdf.office.CommandDispatch";

    explicit CommandDispatch(css::uno::Reference<css::uno::XComponentContext> context)
        : context_(std::move(context)) {}

    // Must come before the calls that look up a window, as they find it by the frame stored here.
    void SAL_CALL initialize(const css::uno::Sequence<css::uno::Any>& arguments) override;

    // Null means that this window does not handle the URL; target and flags play no part in the
    // answer.
    css::uno::Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url,
                                                                      const OUString& target,
                                                                      sal_Int32 flags) override;
    css::uno::Sequence<css::uno::Reference<css::frame::XDispatch>> SAL_CALL
    queryDispatches(const css::uno::Sequence<css::frame::DispatchDescriptor>& requests) override;

    void SAL_CALL dispatch(const css::util::URL& url,
                           const css::uno::Sequence<css::beans::PropertyValue>& arguments) override;
    // Runs the command as dispatch does, then reports SUCCESS or FAILURE to the listener, if there
    // is one, before returning.
    void SAL_CALL dispatchWithNotification(
        const css::util::URL& url, const css::uno::Sequence<css::beans::PropertyValue>& arguments,
        const css::uno::Reference<css::frame::XDispatchResultListener>& listener) override;
    void SAL_CALL
    addStatusListener(const css::uno::Reference<css::frame::XStatusListener>& listener,
                      const css::util::URL& url) override;
    void SAL_CALL
    removeStatusListener(const css::uno::Reference<css::frame::XStatusListener>& listener,
                         const css::util::URL& url) override;

    OUString SAL_CALL getImplementationName() override;
    sal_Bool SAL_CALL supportsService(const OUString& name) override;
    css::uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override;

private:
    // Shared by both dispatch methods; false when the window has no commands, or the command
    // failed or threw a UNO exception.
    bool Run(const css::util::URL& url);

    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XFrame> frame_;
};

}  // namespace OfficeExtension
