#pragma once

// Test support: the engine started in a scratch home, for its default colour profiles.

#include <filesystem>

#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"

namespace Core::Testing {

// The engine started in a scratch home for the life of the object; the colour profiles come
// from the given folder, or from the one beside the program.
class StartedEngine {
public:
    explicit StartedEngine(const std::filesystem::path& colorDirectory = {}) {
        if (!colorDirectory.empty())
            PDFCore::SetColorDirectory(colorDirectory);
        started_ = PDFCore::Initialize(nullptr, "1", u"Vorla PDF");
    }
    ~StartedEngine() {
        PDFCore::Shutdown();
        PDFCore::SetColorDirectory({});
    }
    StartedEngine(const StartedEngine&) = delete;
    StartedEngine& operator=(const StartedEngine&) = delete;

    bool IsStarted() const { return started_; }

private:
    ScratchHome home_;
    bool started_ = false;
};

}  // namespace Core::Testing
