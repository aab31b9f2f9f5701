/*
 * Sets up the add-in when the mail program connects and releases its services at disconnection.
 * OnConnection gives the converter its strategies, loads the button pictures, checks the version
 * and only then starts listening for displays. The application must outlive the listener, which
 * keeps a pointer to it.
 */
#include "integrations/mail/outlook/addin/outlook_connect.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/logger/logger.h"
#include "integrations/mail/outlook/addin/com_error.h"
#include "integrations/mail/outlook/addin/outlook_identity.h"
#include "integrations/mail/outlook/addin/outlook_strategies.h"
#include "integrations/office/common/button_images.h"
#include "integrations/office/common/host_version.h"

namespace OutlookAddIn {

namespace {

// The host program's folder, where its pictures lie.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link gives an empty path, not an exception.
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

CConnect::~CConnect() {
    inspectors_.reset();
}

uint32_t CConnect::OnConnection(MailApplication* application, std::string_view version) {
    try {
        if (!application)
            throw ComError(ComError::kNoInterface);
        converter_.Initialize(std::make_shared<OutlookPrintStrategy>(*application),
                              std::make_shared<OutlookFileNameStrategy>(*application),
                              kApplicationName);
        OfficeCommon::ButtonImages::Instance().Fill(ProgramFolder());
        // Major version 115 passes and 114 is refused. The refusal returns before a listener is
        // made, so no display gets a bar from this call.
        if (OfficeCommon::MajorVersion(version) < kLowestMajorVersion) {
            Logger::Instance().WriteLine(kUnsupportedMessage);
            return ComError::kFail;
        }
        // An earlier connection's listener goes once the new one is stored.
        inspectors_ = std::make_unique<InspectorsHandler>(*application, converter_,
                                                          OfficeCommon::ButtonImages::Instance());
        return kOk;
    } catch (const ComError& error) {
        // Undoes the steps above even if the failure came before them. A listener from an earlier
        // connection stays, because inspectors_ is assigned only after the new one is built.
        converter_.Release();
        OfficeCommon::ButtonImages::Instance().Clear();
        Logger::Instance().WriteLine(error.Text());
        return ComError::kFail;
    }
}

void CConnect::OnDisconnection() {
    converter_.Release();
    OfficeCommon::ButtonImages::Instance().Clear();
}

}  // namespace OutlookAddIn
