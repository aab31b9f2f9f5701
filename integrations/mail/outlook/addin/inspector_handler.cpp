/*
 * Ties one message display to its bar: construction starts listening for the display's close and
 * builds the panel, and destruction undoes both. A close arrives through Invoke and goes on to the
 * owner's callback, which may give up the owner's reference while OnClose still runs.
 */
#include "integrations/mail/outlook/addin/inspector_handler.h"

#include <stdexcept>

#include "integrations/mail/outlook/addin/com_error.h"

namespace OutlookAddIn {

InspectorHandler::InspectorHandler(CloseCallback onClosed, MailApplication& application,
                                   Inspector inspector, OfficeCommon::DocumentConverter& converter,
                                   const OfficeCommon::ButtonImages& images)
    : application_(&application), inspector_(inspector), onClosed_(std::move(onClosed)) {
    if (cookie_)
        throw ComError(ComError::kFail);
    cookie_ = application_->AdviseInspector(inspector_, *this);
    try {
        panel_ = std::make_shared<OfficeCommon::CommandPanel>(application_->CommandBars(inspector_),
                                                              converter, images);
    } catch (...) {
        // No destructor runs for an object whose constructor threw, so the sink registered above
        // is withdrawn here; otherwise the mail program would keep a reference to a dead handler.
        application_->UnadviseInspector(inspector_, *cookie_);
        throw;
    }
}

InspectorHandler::~InspectorHandler() {
    if (cookie_) {
        application_->UnadviseInspector(inspector_, *cookie_);
        cookie_.reset();
    }
    // The panel deletes its bar from the display.
    panel_.reset();
    onClosed_ = nullptr;
    application_ = nullptr;
}

void InspectorHandler::OnClose() {
    // Keeps the handler alive until the close is handled; throws without an owner.
    const std::shared_ptr<InspectorHandler> self = shared_from_this();
    if (!onClosed_)
        throw std::logic_error("The display's handler has no close callback.");
    // InspectorsHandler erases its reference in this call; `self` then holds the last one and
    // destroys the handler on return.
    onClosed_(self);
}

void InspectorHandler::Invoke(int32_t event, std::optional<Inspector>) {
    if (event == kClose)
        OnClose();
}

}  // namespace OutlookAddIn
