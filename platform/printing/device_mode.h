#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // Papers of the standard table keep its codes (1 to 118); others are numbered from here.
    static constexpr int16_t kFirstPrinterPaperCode = 256;

    // The CUPS destination.
    std::string printer;
    // The printer's name of the paper (its media keyword); empty for a paper of its own size.
    std::string formName;
    int16_t paperCode = 9;
    int32_t paperWidth = 2100;
    int32_t paperLength = 2970;
    bool formNameSet = false;
    bool paperWidthSet = true;
    bool paperLengthSet = true;
    int16_t orientation = kPortrait;
    int16_t copies = 1;
    bool collate = false;
    int16_t color = kColour;
    int16_t printQuality = kHighQuality;
    // The paper source (media-source keyword); empty for the printer's own choice.
    std::string source;
    // The destination's own options chosen in its properties, as CUPS names them.
    std::vector<std::pair<std::string, std::string>> options;
};

// The one record of a printer's settings that the print dialog and its handlers share: empty
// while the chosen destination's settings could not be had, and then it cannot be locked.
class SharedDeviceMode {
public:
    class Locked {
    public:
        Locked(std::mutex& mutex, DeviceMode& mode) : lock_(mutex), mode_(&mode) {}
        DeviceMode* operator->() const noexcept { return mode_; }
        DeviceMode& operator*() const noexcept { return *mode_; }

    private:
        std::unique_lock<std::mutex> lock_;
        DeviceMode* mode_;
    };

    // Nothing when there are no settings.
    std::optional<Locked> Lock() {
        if (!mode_)
            return std::nullopt;
        return std::optional<Locked>(std::in_place, mutex_, *mode_);
    }
    void Set(std::optional<DeviceMode> mode) {
        const std::lock_guard<std::mutex> lock(mutex_);
        mode_ = std::move(mode);
    }
    // A copy; nothing when there are no settings.
    std::optional<DeviceMode> Get() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return mode_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<DeviceMode> mode_;
};

}  // namespace Platform
