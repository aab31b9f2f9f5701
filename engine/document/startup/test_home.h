#pragma once

// Test support: a scratch home folder for the engine's folders. HOME points into a fresh
// scratch folder and the XDG variables are cleared for the life of the object; everything is
// put back and removed afterwards.

#include <filesystem>

#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace Core::Testing {

class ScratchHome {
public:
    ScratchHome() : home_(scratch_.Path() / "home") {
        std::filesystem::create_directories(home_);
        environment_.Set("HOME", home_.string());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment_.Set(name, std::nullopt);
    }

    const std::filesystem::path& Home() const { return home_; }
    const ScratchFolder& Scratch() const { return scratch_; }
    Platform::Testing::ScopedEnvironment& Environment() { return environment_; }

private:
    ScratchFolder scratch_;
    std::filesystem::path home_;
    Platform::Testing::ScopedEnvironment environment_;  // Restored before the scratch folder goes.
};

}  // namespace Core::Testing
