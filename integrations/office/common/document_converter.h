#pragma once

#include <memory>
#include <string>

#include "common/conversion_client/conversion_interfaces.h"
#include "integrations/office/common/print_strategy.h"

namespace OfficeCommon {

// An add-in's conversion state: the user's two options, kept by the conversion service under
// the add-in's application name, and the host's two strategies. A click hands the host's
// document to the service and does not wait for the PDF.
class DocumentConverter {
public:
    // The process's conversion and settings clients.
    DocumentConverter();
    // Other clients (tests); both must outlive the converter.
    DocumentConverter(Common::Conversion::IConversion& conversion,
                      Common::Conversion::IClientSettings& store);

    // Takes the strategies and the options stored for `applicationName` (true/true when the
    // service has none or cannot be reached).
    void Initialize(std::shared_ptr<PrintStrategy> print,
                    std::shared_ptr<FileNameStrategy> fileName,
                    const std::u16string& applicationName);
    // Drops the strategies and saves the options.
    void Release();
    // The options the checkboxes and option buttons read and invert in place; null before
    // Initialize and after Release.
    std::shared_ptr<Common::Conversion::ClientSettings> Settings() const { return settings_; }
    bool IsInitialized() const { return settings_ != nullptr; }

    // Submits the host's document; false when it was not printed or the service refused it
    // (the reason is in the log).
    bool Convert(bool sendMail);

private:
    Common::Conversion::IConversion& conversion_;
    Common::Conversion::IClientSettings& store_;
    std::shared_ptr<Common::Conversion::ClientSettings> settings_;
    std::shared_ptr<PrintStrategy> print_;
    std::shared_ptr<FileNameStrategy> fileName_;
};

}  // namespace OfficeCommon
