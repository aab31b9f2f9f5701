#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "integrations/mail/outlook/addin/mail_application.h"
#include "integrations/office/common/button_images.h"
#include "integrations/office/common/command_panel.h"
#include "integrations/office/common/document_converter.h"

namespace OutlookAddIn {

// The add-in on one message display: listens to the display's Close and holds the display's
// "Vorla PDF" bar. Always held by a shared owner; the display's close hands that owner to the
// close callback, and the handler goes when the close has been handled.
class InspectorHandler : public EventSink, public std::enable_shared_from_this<InspectorHandler> {
public:
    using CloseCallback = std::function<void(const std::shared_ptr<InspectorHandler>&)>;

    // Listens to the display and puts the bar on it; a failing call throws ComError (and
    // leaves the display as it was).
    InspectorHandler(CloseCallback onClosed, MailApplication& application, Inspector inspector,
                     OfficeCommon::DocumentConverter& converter,
                     const OfficeCommon::ButtonImages& images);
    ~InspectorHandler() override;
    InspectorHandler(const InspectorHandler&) = delete;
    InspectorHandler& operator=(const InspectorHandler&) = delete;

    // Close of the display. Throws for a handler no shared owner holds or without a callback.
    void OnClose();
    void Invoke(int32_t event, std::optional<Inspector> inspector) override;

    Inspector GetInspector() const { return inspector_; }
    OfficeCommon::CommandPanel& Panel() const { return *panel_; }

private:
    std::optional<uint32_t> cookie_;
    MailApplication* application_;
    Inspector inspector_;
    std::shared_ptr<OfficeCommon::CommandPanel> panel_;
    CloseCallback onClosed_;
};

}  // namespace OutlookAddIn
