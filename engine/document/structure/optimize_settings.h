#pragma once

#include <atomic>
#include <cstdint>

namespace Core {

// What the optimised-save settings have in common: whether their section of the settings is
// switched on for the save being made.
class OptimizeSettingsBase {
public:
    OptimizeSettingsBase() = default;
    virtual ~OptimizeSettingsBase();
    OptimizeSettingsBase(const OptimizeSettingsBase&) = delete;
    OptimizeSettingsBase& operator=(const OptimizeSettingsBase&) = delete;

    bool IsSectionEnabled() const noexcept { return sectionEnabled_.load(); }
    void SetSectionEnabled(bool enabled) noexcept { sectionEnabled_.store(enabled); }

private:
    std::atomic<bool> sectionEnabled_{false};
};

// How the images of a document are to be rewritten by an optimised save. The dialog reads and
// writes the fields directly.
class ImageOptimizeSettings final : public OptimizeSettingsBase {
public:
    // downsample: 0 off, 1 average, 2 subsampling, 3 bicubic, to the target resolution for
    // images above the other resolution (dpi). compression: 0 keep, 1 JPEG 2000, 2 JPEG, 3 ZIP;
    // quality 0 (minimum) to 4 (maximum) for the two JPEG kinds; the tile size for JPEG 2000.
    struct Group {
        int32_t downsample = 0;
        int32_t targetResolution = 150;
        int32_t aboveResolution = 225;
        int32_t compression = 0;
        int32_t quality = 2;
        int32_t tileSize = 256;
    };
    // Compression: 0 keep, 1 ASCII85, 2 ASCIIHex, 3 ZIP, 4 run length; quality is not used.
    struct MonochromeGroup {
        int32_t downsample = 0;
        int32_t targetResolution = 300;
        int32_t aboveResolution = 450;
        int32_t compression = 0;
        int32_t quality = 0;
    };

    Group colour;
    Group greyscale;
    MonochromeGroup monochrome;
};

// Which XMP metadata streams (/Metadata) an optimised save leaves out, by the kind of object
// that carries them.
class MetadataOptimizeSettings final : public OptimizeSettingsBase {
public:
    // Optimised saving is on and this section with it.
    bool IsEnabled() const noexcept;

    bool GetRemoveDocument() const noexcept { return removeDocument_.load(); }
    void SetRemoveDocument(bool remove) noexcept { removeDocument_.store(remove); }
    bool GetRemovePages() const noexcept { return removePages_.load(); }
    void SetRemovePages(bool remove) noexcept { removePages_.store(remove); }
    bool GetRemoveForms() const noexcept { return removeForms_.load(); }
    void SetRemoveForms(bool remove) noexcept { removeForms_.store(remove); }
    bool GetRemoveImages() const noexcept { return removeImages_.load(); }
    void SetRemoveImages(bool remove) noexcept { removeImages_.store(remove); }
    bool GetRemoveFonts() const noexcept { return removeFonts_.load(); }
    void SetRemoveFonts(bool remove) noexcept { removeFonts_.store(remove); }
    bool GetRemoveIccColorSpaces() const noexcept { return removeIccColorSpaces_.load(); }
    void SetRemoveIccColorSpaces(bool remove) noexcept { removeIccColorSpaces_.store(remove); }

    // Whether the writer of that kind of object leaves its metadata out now: the section is
    // enabled and the kind's flag set.
    bool ShouldRemoveDocumentMetadata() const noexcept {
        return IsEnabled() && GetRemoveDocument();
    }
    bool ShouldRemoveIccMetadata() const noexcept {
        return IsEnabled() && GetRemoveIccColorSpaces();
    }

private:
    std::atomic<bool> removeDocument_{false};
    std::atomic<bool> removePages_{false};
    std::atomic<bool> removeForms_{false};
    std::atomic<bool> removeImages_{false};
    std::atomic<bool> removeFonts_{false};
    std::atomic<bool> removeIccColorSpaces_{false};
};

// The process-wide settings of optimised saving: filled by the optimised-save dialog, switched
// on for the time of one save, and read by the save steps (on the save's worker thread).
class OptimizeSettings final {
public:
    static OptimizeSettings& Instance();

    static bool IsEnabled() noexcept { return Instance().enabled_.load(); }
    static void SetEnabled(bool enabled) noexcept { Instance().enabled_.store(enabled); }
    static ImageOptimizeSettings& GetImageSettings() { return Instance().images_; }
    static MetadataOptimizeSettings& GetMetadataSettings() { return Instance().metadata_; }

    OptimizeSettings(const OptimizeSettings&) = delete;
    OptimizeSettings& operator=(const OptimizeSettings&) = delete;

private:
    OptimizeSettings() = default;

    ImageOptimizeSettings images_;
    MetadataOptimizeSettings metadata_;
    std::atomic<bool> enabled_{false};
};

// Optimised saving switched on, with its image and metadata sections, for the life of the
// object: a save that throws still leaves it off for the next plain save.
class OptimizedSaveScope final {
public:
    OptimizedSaveScope();
    ~OptimizedSaveScope();
    OptimizedSaveScope(const OptimizedSaveScope&) = delete;
    OptimizedSaveScope& operator=(const OptimizedSaveScope&) = delete;
};

}  // namespace Core
