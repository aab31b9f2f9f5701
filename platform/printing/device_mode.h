#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// The settings of one printer as a print job carries them. Paper lengths are in tenths of a
// millimetre, in portrait order; the fields flags say which of the paper's descriptions hold.
struct DeviceMode {
    static constexpr int16_t kPortrait = 1;
    static constexpr int16_t kLandscape = 2;
    static constexpr int16_t kMonochrome = 1;
    static constexpr int16_t kColour = 2;
    static constexpr int16_t kHighQuality = -4;
    static constexpr int16_t kLowQuality = -2;

    // The CUPS destination.
    std::string printer;
    // The printer's name of the paper (its media keyword); empty for a paper of its own size.
    std::string formName;
    int32_t paperWidth = 2100;
    int32_t paperLength = 2970;
    bool formNameSet = false;
    bool paperWidthSet = true;
    bool paperLengthSet = true;
    int16_t orientation = kPortrait;
    int16_t color = kColour;
    int16_t printQuality = kHighQuality;
};

}  // namespace Platform
