#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "integrations/mail/outlook/addin/inspector_handler.h"
#include "integrations/mail/outlook/addin/mail_application.h"
#include "integrations/office/common/button_images.h"
#include "integrations/office/common/document_converter.h"

namespace OutlookAddIn {

// Listens to the mail program's message displays as they open: each new display gets an
// InspectorHandler, which the set owns until the display closes. Displays open before the
// handler was made get none.
class InspectorsHandler : public EventSink {
public:
    // Throws ComError when the mail program refuses the listener.
    InspectorsHandler(MailApplication& application, OfficeCommon::DocumentConverter& converter,
                      const OfficeCommon::ButtonImages& images);
    ~InspectorsHandler() override;
    InspectorsHandler(const InspectorsHandler&) = delete;
    InspectorsHandler& operator=(const InspectorsHandler&) = delete;

    void OnNewInspector(Inspector inspector);
    void OnInspectorClosed(const std::shared_ptr<InspectorHandler>& handler);
    void Invoke(int32_t event, std::optional<Inspector> inspector) override;

    std::size_t Count() const { return handlers_.size(); }
    // The handler of an open display; null when it has none.
    InspectorHandler* Find(Inspector inspector) const;

private:
    std::optional<uint32_t> cookie_;
    MailApplication* application_;
    OfficeCommon::DocumentConverter& converter_;
    const OfficeCommon::ButtonImages& images_;
    std::set<std::shared_ptr<InspectorHandler>, std::owner_less<>> handlers_;
};

}  // namespace OutlookAddIn
