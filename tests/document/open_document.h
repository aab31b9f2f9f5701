#pragma once

// Test support: an engine document over a real file, opened without a password.

#include <filesystem>
#include <stdexcept>

#include "engine/document/model/document.h"

namespace DocumentInterop {

class OpenedDocument : public Core::Document {
public:
    // Throws std::runtime_error when the file does not open.
    explicit OpenedDocument(const std::filesystem::path& path) {
        if (!Load(path, {})) {
            throw std::runtime_error("cannot open " + path.string());
        }
    }
    bool RequestPassword() override { return true; }
};

}  // namespace DocumentInterop
