#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace Graphics {

// Pixel format codes of an image.
inline constexpr int32_t kImageFormatArgb32 = 1;      // 32-bit ARGB, not premultiplied
inline constexpr int32_t kImageFormatRgb24 = 2;       // 24-bit RGB, bytes blue, green, red
inline constexpr int32_t kImageFormatBlackWhite = 3;  // 1 bit per pixel, palette
inline constexpr int32_t kImageFormatGray8 = 4;       // 8-bit grey through a palette
inline constexpr int32_t kImageFormatIndexed8 = 5;    // 8-bit palette index
inline constexpr int32_t kImageFormatStencil = 6;     // 1-bit stencil mask, palette

// A colour table of 32-bit ARGB entries (alpha in the top byte), shared by reference.
class Palette {
public:
    Palette() = default;
    explicit Palette(std::vector<uint32_t> entries) : entries_(std::move(entries)) {}

    uint32_t GetCount() const { return static_cast<uint32_t>(entries_.size()); }
    const uint32_t* GetEntries() const { return entries_.data(); }
    uint32_t* GetEntries() { return entries_.data(); }
    const std::vector<uint32_t>& Entries() const { return entries_; }

    // The two opaque entries black and white of the 1-bit formats.
    static std::shared_ptr<Palette> BlackWhite();
    // 256 opaque greys, entry i = 0xFF000000 + i * 0x010101.
    static std::shared_ptr<Palette> GrayRamp();

private:
    std::vector<uint32_t> entries_;
};

// The row stride and first row of a pixel lock; (0, null) when nothing could be locked.
using LockedBits = std::pair<int32_t, uint8_t*>;

// An in-memory raster with a pixel format, an optional palette, a resolution, direct pixel
// access and saving to a file.
class Image {
public:
    explicit Image(int32_t format) : format_(format) {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    virtual void SetPalette(std::shared_ptr<Palette> palette) { palette_ = std::move(palette); }
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual void SetResolution(float dpiX, float dpiY) = 0;
    virtual float GetHorizontalResolution() const = 0;
    virtual float GetVerticalResolution() const = 0;
    // The encoder is chosen from the extension; an unknown one throws std::runtime_error.
    virtual void Save(const std::filesystem::path& path) = 0;
    // Locks the whole raster in its own pixel format until UnlockBits.
    virtual LockedBits LockBits(bool write) = 0;
    virtual void UnlockBits() = 0;

    int32_t GetFormat() const { return format_; }
    const std::shared_ptr<Palette>& GetPalette() const { return palette_; }

protected:
    int32_t format_;
    std::shared_ptr<Palette> palette_;
};

}  // namespace Graphics
