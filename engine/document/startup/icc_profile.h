#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace Core {

// A colour in CIE XYZ, as white and black points are given.
struct CieXyz {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

// One colour-engine profile, closed when the last owner lets go. A profile that could not be
// opened or built has no handle; it is still a valid object, and transforms made from it do
// nothing. The colour-engine header stays out of this one: the handle is its opaque pointer.
class IccProfile {
public:
    using Handle = void*;

    // A profile without a handle.
    IccProfile() = default;
    // Takes over a handle of the colour engine (or none).
    explicit IccProfile(Handle handle) noexcept : handle_(handle) {}
    // Opens a profile file for reading; no handle when it cannot be opened or read.
    explicit IccProfile(const std::filesystem::path& file);
    ~IccProfile();
    IccProfile(const IccProfile&) = delete;
    IccProfile& operator=(const IccProfile&) = delete;

    static std::shared_ptr<IccProfile> FromFile(const std::filesystem::path& file);
    // A profile from bytes in memory (the colour engine keeps its own copy).
    static std::shared_ptr<IccProfile> FromMemory(const uint8_t* data, size_t size);
    // A calibrated grey profile: the white point as xyY and a gamma curve of `gamma`. The black
    // point is taken for symmetry with the other builders but plays no part.
    static std::shared_ptr<IccProfile> CreateGray(const CieXyz& white, const CieXyz& black,
                                                  float gamma);

    Handle GetHandle() const noexcept { return handle_; }
    bool HasHandle() const noexcept { return handle_ != nullptr; }
    // The number of colour components of the profile's data space; 0 without a handle.
    int32_t GetComponentCount() const;

private:
    Handle handle_ = nullptr;
};

// The grey profile builder under the name the colour spaces use.
inline std::shared_ptr<IccProfile> MakeGrayProfile(const CieXyz& white, const CieXyz& black,
                                                   float gamma) {
    return IccProfile::CreateGray(white, black, gamma);
}

}  // namespace Core
