#pragma once

#include <cstdint>
#include <string>

namespace Core {
class Document;
class GraphicsObject;
}  // namespace Core

namespace Converter::Preprocessing {

// Whether an image can be written as its own JPEG data instead of being drawn, and which
// picture type suits an image that is drawn.
class ImageDataSource {
public:
    // `document` is not owned and outlives the source.
    explicit ImageDataSource(Core::Document* document) : document_(document) {}

    struct EncodedData {
        // Owned by the stream object the file keeps; null when the image cannot be copied.
        const uint8_t* bytes = nullptr;
        int32_t size = 0;
    };

    // The JPEG file of an upright-copyable image: a DCT-encoded DeviceRGB image without soft
    // mask, decode ranges or clip; nothing for any other element.
    EncodedData GetEncodedData(const Core::GraphicsObject& element) const;
    // "jpeg" for an image stored as JPEG, JPEG 2000 or JBIG2 without soft mask or clip, "png"
    // for everything else.
    static std::u16string GetPreferredType(const Core::GraphicsObject& element);

private:
    Core::Document* document_;
};

}  // namespace Converter::Preprocessing
