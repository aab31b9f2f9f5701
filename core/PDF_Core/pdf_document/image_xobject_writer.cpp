/*
 * Turns a sampled image into an image XObject stream and adds it to a file. The colour space
 * decides the path: samples whose space can be named directly are copied with their decode ranges,
 * the rest are converted to 8-bit RGB, and a soft mask is converted to 8-bit grey. Each path
 * yields a malloc block and its size, which the stream takes over at the end.
 */
#include "pdf_document/image_xobject_writer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "colour/color_space.h"
#include "colour/color_space_indexed.h"
#include "images/image1.h"
#include "images/image_conversion.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"

namespace Core {

namespace {

// Indexed by the image's rendering intent, so the order must match those values.
constexpr const char* kIntentNames[] = {"Perceptual", "RelativeColorimetric", "Saturation",
                                        "AbsoluteColorimetric"};

// A null result means the space has no device name; the caller then tries Indexed and finally
// conversion. A missing space counts as grey.
const char* DeviceSpaceName(const ColorSpace* space) {
    if (space == nullptr) {
        return "DeviceGray";
    }
    switch (space->GetSpaceKind()) {
        case ColorSpace::kDeviceGray:
            return "DeviceGray";
        case ColorSpace::kDeviceRgb:
            return "DeviceRGB";
        case ColorSpace::kDeviceCmyk:
            return "DeviceCMYK";
        default:
            return nullptr;
    }
}

// [/Indexed base hival <table>] for an Indexed space over a device space; null otherwise. The
// table is cut or padded with zeros to the (hival + 1) entries the array announces.
std::unique_ptr<PDFObject> IndexedSpace(const ColorSpace* space) {
    if (space == nullptr || space->GetSpaceKind() != ColorSpace::kIndexed) {
        return nullptr;
    }
    const auto& indexed = static_cast<const ColorSpaceIndexed&>(*space);
    // The base is tested first because DeviceSpaceName would answer DeviceGray for a missing one,
    // and the base is dereferenced below.
    const char* base = indexed.GetBase() ? DeviceSpaceName(indexed.GetBase().get()) : nullptr;
    if (base == nullptr || indexed.GetHighestIndex() < 0 || indexed.GetHighestIndex() > 255) {
        return nullptr;
    }
    const size_t entries = static_cast<size_t>(indexed.GetHighestIndex()) + 1;
    // Highest index 1 over RGB gives 2 * 3 = 6 bytes: a 4-byte lookup leaves two zeros at the end,
    // a 9-byte one loses its last three.
    std::string table(entries * static_cast<size_t>(indexed.GetBase()->GetComponentCount()), '\0');
    const std::vector<uint8_t>& lookup = indexed.GetLookupTable();
    std::memcpy(table.data(), lookup.data(), std::min(table.size(), lookup.size()));
    auto array = std::make_unique<PDFObjectArray>();
    array->Add(PDFObjectName("Indexed"));
    array->Add(PDFObjectName(base));
    array->Add(PDFObjectInt(indexed.GetHighestIndex()));
    array->Add(PDFObjectHexString(std::move(table)));
    return array;
}

// A block from the C allocator, as streams own their data.
uint8_t* Allocate(size_t size) {
    // The stream takes a 32-bit length, so a larger size would be cut short by the cast in
    // ImageStream.
    if (size > UINT32_MAX) {
        throw std::length_error("image too large for a stream");
    }
    // malloc(0) may return null, which would look like running out of memory, so at least one byte
    // is asked for.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (bytes == nullptr) {
        throw std::bad_alloc();
    }
    return bytes;
}

// The samples as PDF stores them: rows as they are, 16-bit words big-endian.
uint8_t* StoredSamples(Image1& image, size_t& size) {
    size = static_cast<size_t>(image.GetDataSize());
    uint8_t* bytes = Allocate(size);
    std::memcpy(bytes, image.GetData(Image1::kRead), size);
    if (image.GetBitsPerComponent() == 16) {
        // Shifting the value, not swapping bytes, works on either byte order: 0x1234 becomes 12
        // 34. An odd last byte stays as it is.
        for (size_t i = 0; i + 1 < size; i += 2) {
            uint16_t word;
            std::memcpy(&word, bytes + i, 2);
            bytes[i] = static_cast<uint8_t>(word >> 8);
            bytes[i + 1] = static_cast<uint8_t>(word & 0xFF);
        }
    }
    return bytes;
}

// One converted byte (grey) or three (RGB) per pixel, rows packed.
uint8_t* ConvertedSamples(Image1& image, size_t components, size_t& size) {
    const size_t stride = static_cast<size_t>(image.GetWidth()) * components;
    size = stride * static_cast<size_t>(image.GetHeight());
    uint8_t* bytes = Allocate(size);
    // Any pixel the converter leaves unwritten comes out as zero instead of leftover memory.
    std::memset(bytes, 0, size);
    if (components == 1) {
        ConvertToGray8(image, bytes, stride);
    } else {
        ConvertToRGB(image, bytes, stride, false, false);
    }
    return bytes;
}

std::unique_ptr<PDFObjectArray> DecodeArray(const Image1& image) {
    auto array = std::make_unique<PDFObjectArray>();
    for (const Math::Point& range : image.GetDecodeRanges()) {
        array->Add(PDFObjectReal(range.x));
        array->Add(PDFObjectReal(range.y));
    }
    return array;
}

std::shared_ptr<PDFObjectStream> ImageStream(Image1& image, bool softMask) {
    // Must come before the casts to size_t, where a negative size would become a huge one.
    if (image.GetDataSize() < 0) {
        throw std::invalid_argument("image without samples");
    }
    auto stream = std::make_shared<PDFObjectStream>();
    stream->SetObject("Type", PDFObjectName("XObject"));
    stream->SetObject("Subtype", PDFObjectName("Image"));
    stream->SetObject("Width", PDFObjectInt(image.GetWidth()));
    stream->SetObject("Height", PDFObjectInt(image.GetHeight()));

    const ColorSpace* space = image.GetColorSpace().get();
    const bool keepsDecode = !image.GetDecodeRanges().empty();
    size_t size = 0;
    uint8_t* data = nullptr;
    int32_t bits = image.GetBitsPerComponent();
    // Tested first, so a soft mask becomes 8-bit grey whatever its own space or mask flag says.
    if (softMask) {
        stream->SetObject("ColorSpace", PDFObjectName("DeviceGray"));
        data = ConvertedSamples(image, 1, size);
        bits = 8;
    } else if (image.IsImageMask() && bits == 1) {
        stream->SetObject("ImageMask", PDFObjectBool(true));
        if (keepsDecode) {
            stream->SetObject("Decode", *DecodeArray(image));
        }
        data = StoredSamples(image, size);
    } else if (const char* name = image.IsImageMask() ? "DeviceGray" : DeviceSpaceName(space)) {
        // An image mask with more than one bit can't be a stencil, so it is stored as grey
        // whatever its space.
        stream->SetObject("ColorSpace", PDFObjectName(name));
        if (keepsDecode) {
            stream->SetObject("Decode", *DecodeArray(image));
        }
        data = StoredSamples(image, size);
    } else if (std::unique_ptr<PDFObject> indexed = IndexedSpace(space); indexed && bits <= 8) {
        stream->SetObject("ColorSpace", *indexed);
        if (keepsDecode) {
            stream->SetObject("Decode", *DecodeArray(image));
        }
        data = StoredSamples(image, size);
    } else {
        // No Decode is written here: the conversion has applied the ranges, and a reader would
        // apply them a second time.
        stream->SetObject("ColorSpace", PDFObjectName("DeviceRGB"));
        data = ConvertedSamples(image, 3, size);
        bits = 8;
    }
    stream->SetObject("BitsPerComponent", PDFObjectInt(bits));
    if (image.GetInterpolate()) {
        stream->SetObject("Interpolate", PDFObjectBool(true));
    }
    const int32_t intent = image.GetRenderingIntent();
    // Intent 1 is PDF's default and is left out, so 0, 2 and 3 are written; 2, for example, gives
    // Saturation.
    if (!softMask && intent != 1 && intent >= 0 && intent <= 3) {
        stream->SetObject("Intent", PDFObjectName(kIntentNames[intent]));
    }
    stream->SetData(data, static_cast<uint32_t>(size));
    stream->SetDataState(StreamDataState::Decoded);
    // The samples exist only in this block until a save, so it must not be dropped.
    stream->SetReleasable(false);
    return stream;
}

}  // namespace

std::shared_ptr<PDFObjectReference> WriteImageXObject(PDFFile& file, Image1& image,
                                                      Image1* softMask) {
    // Both streams are built before anything is added, so an exception from either leaves the file
    // without a stray object. The mask is added first because the image needs its reference.
    std::shared_ptr<PDFObjectStream> stream = ImageStream(image, false);
    if (softMask != nullptr) {
        std::shared_ptr<PDFObjectReference> mask =
            file.AddIndirectObject(ImageStream(*softMask, true));
        stream->SetObject("SMask", *mask);
    }
    return file.AddIndirectObject(std::move(stream));
}

}  // namespace Core
