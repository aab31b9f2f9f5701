// GIF pictures through giflib: the first frame on the logical screen, through its local or the
// global colour map.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/pictures/picture_readers.h"

namespace Core::PictureReaders {

namespace {

// The read position that giflib's callback advances. It borrows the bytes, and the offset never
// exceeds the size.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Hands giflib the next bytes, reached through the pointer given to DGifOpen. Near the end it
// returns fewer than asked, 10 of 256 if only 10 are left, which is how giflib notices that the
// data has run out.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<MemorySource*>(gif->UserData);
    if (length <= 0) {
        return 0;
    }
    const size_t count = std::min(static_cast<size_t>(length), source->size - source->offset);
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
    return static_cast<int>(count);
}

// Extensions before the first frame are skipped, however many blocks they have.
bool SkipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
        return false;
    }
    // Each call delivers the next block and null after the last. All must be consumed, or the next
    // record would be read from the middle of the extension.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
            return false;
        }
    }
    return true;
}

// A missing map or an index outside it gives opaque black, so neither the pixels nor the
// background index need a check beforehand.
uint32_t Entry(const ColorMapObject* map, int index) {
    if (map == nullptr || index < 0 || index >= map->ColorCount) {
        return Argb(255, 0, 0, 0);
    }
    const GifColorType& c = map->Colors[index];
    return Argb(255, c.Red, c.Green, c.Blue);
}

// giflib reads strictly forward, so the calls must follow the stream: record type, extensions,
// image descriptor, then one line at a time.
bool ReadFirstFrame(GifFileType* gif, const PictureLimits& limits, Picture& picture) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK) {
            return false;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            if (!SkipExtension(gif)) {
                return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            return false;  // the end, or something else, before any frame
        }
        break;
    }
    if (DGifGetImageDesc(gif) != GIF_OK) {
        return false;
    }
    const GifImageDesc& frame = gif->Image;
    const int64_t left = frame.Left;
    const int64_t top = frame.Top;
    const int64_t frameWidth = frame.Width;
    const int64_t frameHeight = frame.Height;
    // The frame is checked on its own because the line buffer takes its width; the screen, which
    // can be larger, is checked again below.
    if (!PictureSizeAllowed(frameWidth, frameHeight, limits)) {
        return false;
    }
    // The logical screen, or the frame itself when the screen is smaller.
    int64_t width = gif->SWidth;
    int64_t height = gif->SHeight;
    // The screen counts only if the whole frame fits. A frame 90 wide at left 20 needs 110
    // columns, so on a screen of 100 the picture becomes the frame alone.
    if (width < left + frameWidth || height < top + frameHeight) {
        width = frameWidth;
        height = frameHeight;
    }
    // False when the picture has exactly the frame's size; the frame then starts at 0, 0, whatever
    // position it had on a screen that was too small.
    const bool onScreen = width != frameWidth || height != frameHeight;
    if (!PictureSizeAllowed(width, height, limits)) {
        return false;
    }
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    // Covers the screen around the frame. The background index refers to the global map, even when
    // the frame brings its own.
    const uint32_t background = gif->SColorMap != nullptr
                                    ? Entry(gif->SColorMap, gif->SBackGroundColor)
                                    : Argb(255, 0, 0, 0);
    if (!AllocatePixels(picture, static_cast<int32_t>(width), static_cast<int32_t>(height),
                        background)) {
        return false;
    }
    const int64_t x0 = onScreen ? left : 0;
    const int64_t y0 = onScreen ? top : 0;
    std::vector<GifPixelType> line(static_cast<size_t>(frameWidth));
    // Interlaced frames store rows in four passes.
    static constexpr int64_t kPassStart[] = {0, 4, 2, 1};
    static constexpr int64_t kPassStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    // For 10 rows the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9. An
    // ordinary frame takes a single pass over all rows.
    for (int pass = 0; pass < passes; ++pass) {
        const int64_t start = frame.Interlace ? kPassStart[pass] : 0;
        const int64_t step = frame.Interlace ? kPassStep[pass] : 1;
        for (int64_t row = start; row < frameHeight; row += step) {
            if (DGifGetLine(gif, line.data(), static_cast<int>(frameWidth)) != GIF_OK) {
                return false;
            }
            // The frame was fitted into the picture above, so the offsets keep this row within the
            // pixels.
            uint32_t* target = picture.pixels.data() + (y0 + row) * width + x0;
            for (int64_t x = 0; x < frameWidth; ++x) {
                target[x] = Entry(map, line[static_cast<size_t>(x)]);
            }
        }
    }
    return true;
}

}  // namespace

bool ReadGif(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture) {
    // giflib keeps a pointer to this local, so it must live until the file is closed.
    MemorySource source{data.data(), data.size(), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
    if (gif == nullptr) {
        return false;
    }
    const bool ok = ReadFirstFrame(gif, limits, picture);
    DGifCloseFile(gif, &error);
    // Extensions, where GIF stores transparency, are skipped, and every pixel is written opaque.
    picture.hasAlpha = false;
    return ok;
}

}  // namespace Core::PictureReaders
