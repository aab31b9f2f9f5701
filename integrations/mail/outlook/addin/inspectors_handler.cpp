/*
 * Keeps one handler for each display reported as opened while this listener is registered. A new
 * display's event makes a handler and puts it in the set; that handler's close calls back into
 * OnInspectorClosed, which takes it out again. The callback captures `this`, so handlers must not
 * outlive this object.
 */
#include "integrations/mail/outlook/addin/inspectors_handler.h"

#include <exception>

#include "common/logger/logger.h"
#include "integrations/mail/outlook/addin/com_error.h"
#include "platform/utf8/utf8.h"

namespace OutlookAddIn {

InspectorsHandler::InspectorsHandler(MailApplication& application,
                                     OfficeCommon::DocumentConverter& converter,
                                     const OfficeCommon::ButtonImages& images)
    : application_(&application), converter_(converter), images_(images) {
    if (cookie_)
        throw ComError(ComError::kFail);
    cookie_ = application_->AdviseInspectors(*this);
}

InspectorsHandler::~InspectorsHandler() {
    // Unregistering first means no new display can add a handler while the set is being emptied.
    if (cookie_) {
        application_->UnadviseInspectors(*cookie_);
        cookie_.reset();
    }
    // Destroys every handler, which takes its bar from its display.
    handlers_.clear();
    application_ = nullptr;
}

void InspectorsHandler::OnNewInspector(Inspector inspector) {
    try {
        auto handler = std::make_shared<InspectorHandler>(
            [this](const std::shared_ptr<InspectorHandler>& closed) { OnInspectorClosed(closed); },
            *application_, inspector, converter_, images_);
        // Reached only with a fully built handler: if its constructor throws, the set is
        // unchanged.
        handlers_.insert(std::move(handler));
    } catch (const std::exception& error) {
        // The display stays without a bar and without a handler.
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
    }
}

void InspectorsHandler::OnInspectorClosed(const std::shared_ptr<InspectorHandler>& handler) {
    handlers_.erase(handler);
}

void InspectorsHandler::Invoke(int32_t event, std::optional<Inspector> inspector) {
    if (event == kNewInspector && inspector)
        OnNewInspector(*inspector);
}

InspectorHandler* InspectorsHandler::Find(Inspector inspector) const {
    for (const auto& handler : handlers_) {
        // A linear search, since the set is ordered by owner and not by display number.
        if (handler->GetInspector() == inspector)
            return handler.get();
    }
    return nullptr;
}

}  // namespace OutlookAddIn
