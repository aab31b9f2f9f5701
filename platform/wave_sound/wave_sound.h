#pragma once

#include <filesystem>

struct ca_context;

// Plays a WAVE file and returns when it has ended, in place of a synchronous PlaySound. Without
// a sound server it returns at once.
namespace Platform {

class WaveSound {
public:
    WaveSound();
    ~WaveSound();
    WaveSound(const WaveSound&) = delete;
    WaveSound& operator=(const WaveSound&) = delete;

    // True when the sound was played to its end.
    bool PlaySync(const std::filesystem::path& file);

private:
    ca_context* context_ = nullptr;
    bool unavailable_ = false;
};

}  // namespace Platform
