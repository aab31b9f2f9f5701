/*
 * Routes command URLs from one office window to the add-in connected to it. The frame given to
 * initialize is the key: queries, runs and listener calls look the window up afresh in
 * AddInRegistry, so a window that has no commands, or has lost them, is simply not served. A
 * dispatch goes through Run, which hands the URL to the window's CConnect and then has the
 * windows' listeners told the new states.
 */
#include "integrations/office/common/extension/command_dispatch.h"

#include <com/sun/star/frame/DispatchDescriptor.hpp>
#include <com/sun/star/frame/DispatchResultEvent.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/XDispatchResultListener.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <cppuhelper/supportsservice.hxx>

#include "common/logger/logger.h"
#include "integrations/office/common/extension/addin_registry.h"
#include "integrations/office/common/extension/uno_text.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;

// Takes the first argument that holds a frame and ignores the rest; without one, frame_ stays
// empty.
void CommandDispatch::initialize(const uno::Sequence<uno::Any>& arguments) {
    for (const uno::Any& argument : arguments) {
        Reference<frame::XFrame> frame;
        if (argument >>= frame) {
            frame_ = frame;
            return;
        }
    }
}

Reference<frame::XDispatch> CommandDispatch::queryDispatch(const util::URL& url, const OUString&,
                                                           sal_Int32) {
    CConnect* window = AddInRegistry::Instance().CommandsOf(frame_);
    if (!window || !window->Handles(ToU16(url.Complete)))
        return nullptr;
    return this;
}

// The answers keep the order and number of the requests, so a command this window does not handle
// leaves a null at its index.
uno::Sequence<Reference<frame::XDispatch>> CommandDispatch::queryDispatches(
    const uno::Sequence<frame::DispatchDescriptor>& requests) {
    uno::Sequence<Reference<frame::XDispatch>> dispatches(requests.getLength());
    for (sal_Int32 i = 0; i < requests.getLength(); ++i)
        dispatches.getArray()[i] =
            queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
    return dispatches;
}

bool CommandDispatch::Run(const util::URL& url) {
    CConnect* window = AddInRegistry::Instance().CommandsOf(frame_);
    if (!window)
        return false;
    bool done = false;
    // A UNO exception is logged and counts as a failure: done stays false, and the listeners are
    // still told below.
    try {
        done = window->Run(ToU16(url.Complete));
    } catch (const uno::Exception& error) {
        Logger::Instance().WriteLine(ErrorText(error));
    }
    AddInRegistry::Instance().NotifyAll();
    return done;
}

void CommandDispatch::dispatch(const util::URL& url, const uno::Sequence<beans::PropertyValue>&) {
    Run(url);
}

void CommandDispatch::dispatchWithNotification(
    const util::URL& url, const uno::Sequence<beans::PropertyValue>&,
    const Reference<frame::XDispatchResultListener>& listener) {
    const bool done = Run(url);
    // The listener is optional, but the command has run by now either way; without one only the
    // report is lost.
    if (!listener.is())
        return;
    frame::DispatchResultEvent event;
    event.Source = static_cast<cppu::OWeakObject*>(this);
    event.State = done ? frame::DispatchResultState::SUCCESS : frame::DispatchResultState::FAILURE;
    listener->dispatchFinished(event);
}

void CommandDispatch::addStatusListener(const Reference<frame::XStatusListener>& listener,
                                        const util::URL& url) {
    // AddListener also reports the current state at once. In a window without commands the
    // listener is not stored and hears nothing.
    if (CConnect* window = AddInRegistry::Instance().CommandsOf(frame_))
        window->AddListener(ToU16(url.Complete), listener);
}

void CommandDispatch::removeStatusListener(const Reference<frame::XStatusListener>& listener,
                                           const util::URL& url) {
    if (CConnect* window = AddInRegistry::Instance().CommandsOf(frame_))
        window->RemoveListener(ToU16(url.Complete), listener);
}

OUString CommandDispatch::getImplementationName() {
    return kImplementationName;
}

sal_Bool CommandDispatch::supportsService(const OUString& name) {
    return cppu::supportsService(this, name);
}

uno::Sequence<OUString> CommandDispatch::getSupportedServiceNames() {
    return SequenceOf({OUString("com.sun.star.frame.ProtocolHandler")});
}

}  // namespace OfficeExtension
