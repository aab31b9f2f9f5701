/*
 * Turns a click in an Office host into a job for the conversion client. Initialize stores the
 * host's strategies and loads the options, Convert copies the options as they stand into a new
 * job, and Release saves them. The settings object marks the connected state: Convert refuses to
 * work without it.
 */
#include "integrations/office/common/document_converter.h"

#include <exception>

#include "common/logger/logger.h"
#include "common/sessions/session_helpers.h"
#include "platform/utf8/utf8.h"

namespace OfficeCommon {

using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionSettings;

DocumentConverter::DocumentConverter()
    : DocumentConverter(Common::Conversion::Conversion(),
                        Common::Conversion::ClientSettingsStore()) {}

DocumentConverter::DocumentConverter(Common::Conversion::IConversion& conversion,
                                     Common::Conversion::IClientSettings& store)
    : conversion_(conversion), store_(store) {}

void DocumentConverter::Initialize(std::shared_ptr<PrintStrategy> print,
                                   std::shared_ptr<FileNameStrategy> fileName,
                                   const std::u16string& applicationName) {
    print_ = std::move(print);
    fileName_ = std::move(fileName);
    // The defaults and the application name are filled in before Load, which gets this same
    // object: the name tells the store whose options are wanted.
    auto settings = std::make_shared<ClientSettings>();
    settings->OpenAfterConverting = true;
    settings->ChooseFileName = true;
    settings->SessionID = SessionHelpers::GetProcessSessionId();
    settings->ApplicationName = applicationName;
    settings_ = settings;
    // Nothing stored, or no service: the defaults stay.
    store_.Load(*settings_);
}

void DocumentConverter::Release() {
    print_.reset();
    fileName_.reset();
    // A second Release finds no settings and saves nothing.
    if (settings_) {
        store_.Save(*settings_);
        settings_.reset();
    }
}

bool DocumentConverter::Convert(bool sendMail) {
    if (!settings_ || !print_ || !fileName_) {
        Logger::Instance().WriteLine(u"The add-in is not connected to its host.");
        return false;
    }
    try {
        ConversionSettings settings;
        settings.SetChooseFile(settings_->ChooseFileName);
        settings.SetShowResultingPDF(settings_->OpenAfterConverting);
        settings.SetSendMailAfterConvert(sendMail);
        settings.SetOutputFile(fileName_->GetFileName());
        settings.SetShowBaloon(true);
        settings.SetOffice(true);
        // The callback holds its own share of the strategy, so the strategy outlives a Release
        // that comes while the callback still exists.
        std::shared_ptr<PrintStrategy> print = print_;
        return conversion_.Convert(
            settings, [print] { return print->Print(); }, false);
    } catch (const std::exception& error) {
        // An exception from a strategy or the client becomes a logged refusal and does not reach
        // the host's click.
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
        return false;
    }
}

}  // namespace OfficeCommon
