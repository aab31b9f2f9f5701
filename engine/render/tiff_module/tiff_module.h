#pragma once

// The interface of the TIFF module: a shared library of its own, the only code that links
// libtiff, opened when a TIFF file is first read or written so that programs start without it.

#include <cstddef>
#include <cstdint>

extern "C" {

// The pixels of a picture of that size (0xAARRGGBB, rows top to bottom), or null to refuse it.
typedef uint32_t* (*VorlaTiffPixels)(void* context, uint32_t width, uint32_t height);

struct VorlaTiffPicture {
    int hasAlpha;
    // Dots per inch; 96 where the file gives none or a value out of range.
    float dpiX;
    float dpiY;
};

// Decodes the first directory of the TIFF file in memory through the library's RGBA interface
// (any photometric interpretation and compression it reads) into unpremultiplied pixels.
// Pictures of more than maxPixels pixels are refused, and no strip or tile buffer may exceed
// maxAllocation bytes. 1 on success; on failure the pixels are unspecified.
int VorlaTiffRead(const uint8_t* data, size_t size, int64_t maxPixels, int64_t maxAllocation,
                  VorlaTiffPixels pixels, void* context, VorlaTiffPicture* picture);

struct VorlaTiffLayout {
    uint32_t width;
    uint32_t height;
    // 1 or 8 bits; 1 sample for a palette picture, 3 for RGB, 4 for RGB with unassociated alpha.
    uint16_t bitsPerSample;
    uint16_t samplesPerPixel;
    // A palette picture: 2^bitsPerSample entries of 16-bit components; null otherwise.
    const uint16_t* red;
    const uint16_t* green;
    const uint16_t* blue;
    float dpiX;
    float dpiY;
};

// Fills row y with its packed samples (the row's bytes, zeroed beforehand); 0 stops the write.
typedef int (*VorlaTiffRow)(void* context, uint32_t y, uint8_t* row);

// Writes an LZW-compressed TIFF of one directory at path. 1 on success.
int VorlaTiffWrite(const char* path, const VorlaTiffLayout* layout, VorlaTiffRow row,
                   void* context);

}  // extern "C"

// The module's exported names and the functions' types.
inline constexpr const char* kVorlaTiffModule = "libvorla_tiff.so";
inline constexpr const char* kVorlaTiffReadSymbol = "VorlaTiffRead";
inline constexpr const char* kVorlaTiffWriteSymbol = "VorlaTiffWrite";
using VorlaTiffReadFunction = int (*)(const uint8_t*, size_t, int64_t, int64_t, VorlaTiffPixels,
                                      void*, VorlaTiffPicture*);
using VorlaTiffWriteFunction = int (*)(const char*, const VorlaTiffLayout*, VorlaTiffRow, void*);
