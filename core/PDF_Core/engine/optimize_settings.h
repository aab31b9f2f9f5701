#pragma once

#include <cstdint>

// The choices of optimised saving: the optimise dialog fills them on the GUI thread before the
// save worker starts, and the save steps read them. There is one instance per process; it has
// no lock.

// Base of the two sections of the settings: whether the section applies to this save.
class OptimizeSettingsBase {
public:
    virtual ~OptimizeSettingsBase() = default;

    bool sectionEnabled = false;
};

// Downsampling and recompression of images, in three groups by the kind of image.
class ImageOptimizeSettings : public OptimizeSettingsBase {
public:
    // Downsample codes.
    static constexpr int32_t kDownsampleOff = 0;
    static constexpr int32_t kDownsampleAverage = 1;
    static constexpr int32_t kDownsampleSubsample = 2;
    static constexpr int32_t kDownsampleBicubic = 3;

    // Colour and greyscale images. Compression: 0 retain existing, 1 JPEG 2000, 2 JPEG, 3 ZIP.
    // Quality: 0 minimum to 4 maximum (JPEG and JPEG 2000 only); tile size for JPEG 2000.
    struct Group {
        int32_t downsample = kDownsampleOff;
        int32_t targetResolution = 150;
        int32_t aboveResolution = 225;
        int32_t compression = 0;
        int32_t quality = 2;
        int32_t tileSize = 256;
    };
    // Monochrome images. Compression: 0 retain existing, 1 ASCII85, 2 ASCIIHex, 3 ZIP,
    // 4 Run Length.
    struct MonochromeGroup {
        int32_t downsample = kDownsampleOff;
        int32_t targetResolution = 300;
        int32_t aboveResolution = 450;
        int32_t compression = 0;
        int32_t quality = 0;
    };

    Group color;
    Group grayscale;
    MonochromeGroup monochrome;
};

// Removal of the XMP metadata streams (/Metadata) of kinds of objects.
class MetadataOptimizeSettings : public OptimizeSettingsBase {
public:
    bool GetRemoveDocument() const noexcept { return removeDocument_; }
    void SetRemoveDocument(bool remove) noexcept { removeDocument_ = remove; }
    bool GetRemovePages() const noexcept { return removePages_; }
    void SetRemovePages(bool remove) noexcept { removePages_ = remove; }
    bool GetRemoveForms() const noexcept { return removeForms_; }
    void SetRemoveForms(bool remove) noexcept { removeForms_ = remove; }
    bool GetRemoveImages() const noexcept { return removeImages_; }
    void SetRemoveImages(bool remove) noexcept { removeImages_ = remove; }
    bool GetRemoveFonts() const noexcept { return removeFonts_; }
    void SetRemoveFonts(bool remove) noexcept { removeFonts_ = remove; }
    bool GetRemoveIccColorSpaces() const noexcept { return removeIccColorSpaces_; }
    void SetRemoveIccColorSpaces(bool remove) noexcept { removeIccColorSpaces_ = remove; }
    void SetSectionEnabled(bool enabled) noexcept { sectionEnabled = enabled; }

    // Optimised saving is on and this section applies.
    bool IsEnabled() const;

private:
    bool removeDocument_ = false;
    bool removePages_ = false;
    bool removeForms_ = false;
    bool removeImages_ = false;
    bool removeFonts_ = false;
    bool removeIccColorSpaces_ = false;
};

class OptimizeSettings {
public:
    // The process-wide instance, made on first use.
    static OptimizeSettings& Instance();

    void SetEnabled(bool enabled) noexcept { enabled_ = enabled; }
    bool IsEnabled() const noexcept { return enabled_; }
    ImageOptimizeSettings& GetImageSettings() noexcept { return images_; }
    MetadataOptimizeSettings& GetMetadataSettings() noexcept { return metadata_; }

private:
    OptimizeSettings() = default;

    ImageOptimizeSettings images_;
    MetadataOptimizeSettings metadata_;
    bool enabled_ = false;
};
