#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "integrations/mail/outlook/addin/inspectors_handler.h"
#include "integrations/mail/outlook/addin/mail_application.h"
#include "integrations/office/common/document_converter.h"

namespace OutlookAddIn {

inline constexpr uint32_t kOk = 0;

// The mail add-in's connection to the mail program: the converter with the two strategies and
// the options stored under "Outlook", and the listener that puts the bar on each message
// display. The mail program shows no tabbed menus, so every supported version gets the bars.
class CConnect {
public:
    explicit CConnect(OfficeCommon::DocumentConverter& converter) : converter_(converter) {}
    // The listener goes with the connection object, not at disconnection.
    ~CConnect();
    CConnect(const CConnect&) = delete;
    CConnect& operator=(const CConnect&) = delete;

    // kOk, or ComError::kFail for an unsupported version (the strategies stay with the
    // converter) or a failing call (the converter and the pictures are released). The version
    // is the mail program's, e.g. "153.9.0"; a null application is a host without one.
    uint32_t OnConnection(MailApplication* application, std::string_view version);
    // Releases the converter (the options are saved) and the pictures.
    void OnDisconnection();

    InspectorsHandler* Inspectors() const { return inspectors_.get(); }

private:
    OfficeCommon::DocumentConverter& converter_;
    std::unique_ptr<InspectorsHandler> inspectors_;
};

}  // namespace OutlookAddIn
