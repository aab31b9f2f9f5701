#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/document/startup/pdf_core.h"
#include "vorla_version.h"

namespace PdfcoreTool {

// The engine's start-up and shutdown around a command: the default profiles of DeviceGray and
// DeviceCMYK, through which every such colour is drawn or read as RGB, come from the start-up.
// The engine starts without a profile file it cannot open, and every grey and CMYK colour then
// comes out white; a command that draws or reads colours refuses to start instead, naming the
// file (a program copied away from its "Color" folder).
class EngineSession {
public:
    EngineSession() {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
        const std::string missing = MissingProfile();
        if (!missing.empty()) {
            Core::PDFCore::Shutdown();
            throw std::runtime_error(missing);
        }
    }
    ~EngineSession() {
        try {
            Core::PDFCore::Shutdown();
        } catch (const std::exception&) {
            // The temporary folder is gone already: nothing is left to clean up.
        }
    }
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

private:
    // What the start-up could not open, in words; empty when every profile is there.
    static std::string MissingProfile() {
        const std::filesystem::path folder = Core::PDFCore::GetColorDirectory();
        const struct {
            std::shared_ptr<Core::IccProfile> profile;
            const char* file;
        } profiles[] = {{Core::PDFCore::GetDefaultRgbProfile(), Core::kDefaultRgbProfileName},
                        {Core::PDFCore::GetDefaultCmykProfile(), Core::kDefaultCmykProfileName}};
        for (const auto& [profile, file] : profiles) {
            if (profile != nullptr && profile->HasHandle())
                continue;
            const std::filesystem::path path = folder / file;
            std::error_code error;
            const bool present = !folder.empty() && std::filesystem::exists(path, error);
            return "the colour profile " + path.string() +
                   (present ? " cannot be read" : " is missing") + " (the program's \"" +
                   Core::kColorFolderName + "\" folder belongs beside it)";
        }
        if (Core::PDFCore::GetDefaultGrayProfile() == nullptr ||
            !Core::PDFCore::GetDefaultGrayProfile()->HasHandle())
            return "the grey colour profile cannot be made";
        return {};
    }
};

}  // namespace PdfcoreTool
