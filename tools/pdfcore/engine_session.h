#pragma once

#include <exception>

#include "engine/document/startup/pdf_core.h"
#include "vorla_version.h"

namespace PdfcoreTool {

// The engine's start-up and shutdown around a command: the default profiles of DeviceGray and
// DeviceCMYK, through which every such colour is drawn or read as RGB, come from the start-up.
class EngineSession {
public:
    EngineSession() {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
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
};

}  // namespace PdfcoreTool
