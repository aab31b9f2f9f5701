/*
 * Turns PDF image streams into Image1 samples and back, and holds the helpers for painting them.
 * Decode checks the size, has DecodeInPlace run the filters and correct the attributes from what
 * the codec reports, fills the image and frees the stream's data; its Outcome tells how many rows
 * are real. PaintCoveredRows can then limit painting to those rows. In memory 16-bit samples are
 * in the machine's byte order, in streams the high byte comes first, so Decode swaps on the way in
 * and StoredOrder on the way out.
 */
#include "engine/page/elements/image_samples.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/icc_transform.h"
#include "engine/render/graphics/cairo_image_attributes.h"
#include "engine/render/graphics/cairo_region.h"
#include "engine/render/graphics/surface.h"
#include "engine/render/graphics/surface_state_guard.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/codecs/predictor_filter.h"
#include "engine/syntax/filters/stream_filter_chain.h"
#include "engine/syntax/filters/stream_makers.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core::ImageSamples {

namespace {

// The full and abbreviated filter names.
StreamFilterKind KindOfFilterName(std::string_view name) {
    static constexpr std::pair<std::string_view, StreamFilterKind> kAbbreviations[] = {
        {"AHx", SFK_ASCIIHexDecode}, {"A85", SFK_ASCII85Decode},  {"LZW", SFK_LZWDecode},
        {"Fl", SFK_FlateDecode},     {"RL", SFK_RunLengthDecode}, {"CCF", SFK_CCITTFaxDecode},
        {"DCT", SFK_DCTDecode}};
    for (const auto& [abbreviation, kind] : kAbbreviations)
        if (name == abbreviation)
            return kind;
    // Names outside the table, the full ones among them, are looked up here.
    return StreamFilterKindOfName(name);
}

// Every filter of the stream, in order.
std::vector<StreamFilterKind> FilterChain(const PDFObjectStream& stream, PDFObjectResolver& file) {
    std::vector<StreamFilterKind> chain;
    if (const PDFObjectName* name = stream.GetFilterName()) {
        chain.push_back(KindOfFilterName(name->GetValue()));
    } else if (const PDFObjectArray* array = stream.GetFilterArray()) {
        for (size_t i = 0; i < array->GetCount(); ++i) {
            const PDFObjectName* element = array->Get(i)->AsName(file);
            // An element that is no name still takes a place as SFK_None. The chain thus keeps the
            // indices of the filter array, by which UnusablePredictor finds the parameters, and
            // PartialDataUsable refuses such a chain.
            chain.push_back(element != nullptr ? KindOfFilterName(element->GetValue()) : SFK_None);
        }
    }
    return chain;
}

// Whether a failed decoding still leaves samples worth showing: filters that stop at damage
// leave what they decoded before it, the image codecs leave nothing usable.
bool PartialDataUsable(const std::vector<StreamFilterKind>& chain) {
    // An empty chain counts as usable, since none_of is true for no elements.
    return std::none_of(chain.begin(), chain.end(), [](StreamFilterKind kind) {
        return kind == SFK_CCITTFaxDecode || kind == SFK_JBIG2Decode || kind == SFK_DCTDecode ||
               kind == SFK_JPXDecode || kind == SFK_None;
    });
}

// An integer entry of decode parameters, or the default.
int32_t ParameterOf(const PDFObjectDictionary* parameters, std::string_view key,
                    PDFObjectResolver& file, int32_t absent) {
    const PDFObject* entry = parameters != nullptr ? parameters->GetObject(key) : nullptr;
    const PDFObjectNumber* number = entry != nullptr ? entry->AsNumber(file) : nullptr;
    if (number == nullptr)
        return absent;
    // Clamped rather than cut to 32 bits: 5000000000 becomes 2147483647 instead of wrapping round
    // to an unrelated number.
    return static_cast<int32_t>(std::clamp<int64_t>(number->GetInteger(), INT32_MIN, INT32_MAX));
}

// Whether a Flate or LZW filter of the stream names a predictor that cannot be applied (a value
// no predictor has, or parameters that describe no row): its bytes pass through unpredicted,
// which is not the image the file holds.
bool UnusablePredictor(const PDFObjectStream& stream, PDFObjectResolver& file) {
    const std::vector<StreamFilterKind> chain = FilterChain(stream, file);
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i] != SFK_FlateDecode && chain[i] != SFK_LZWDecode)
            continue;
        const PDFObjectDictionary* parameters = stream.GetDecodeParmsDictionary();
        // An array holds one entry per filter, at the same index; filters beyond its end have no
        // parameters. A single dictionary belongs to the first filter alone, so later ones fall
        // back to the defaults.
        if (const PDFObjectArray* list = stream.GetDecodeParmsArray())
            parameters = i < list->GetCount() ? list->Get(i)->AsDictionary(file) : nullptr;
        else if (i > 0)
            parameters = nullptr;
        const int32_t predictor = ParameterOf(parameters, "Predictor", file, 1);
        if (predictor == 1)
            continue;
        // 1 means no predictor, 2 is the TIFF one and 10 to 15 are the PNG ones. A value such as 7
        // is none of these.
        if (predictor != 2 && (predictor < 10 || predictor > 15))
            return true;
        if (!CPredictor_Filter::ValidParameters(
                ParameterOf(parameters, "Columns", file, 1),
                ParameterOf(parameters, "Colors", file, 1),
                ParameterOf(parameters, "BitsPerComponent", file, 8)))
            return true;
    }
    return false;
}

std::shared_ptr<ColorSpace> DeviceSpaceOf(int32_t components) {
    switch (components) {
        case 1:
            return ColorSpaceDeviceGray::GetShared();
        case 3:
            return ColorSpaceDeviceRgb::GetShared();
        case 4:
            return ColorSpaceDeviceCmyk::GetShared();
        // Two or five components have no device space. The caller then leaves its own colour space
        // as it is.
        default:
            return nullptr;
    }
}

bool ValidBits(int32_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

void SwapWords(uint8_t* bytes, size_t size) {
    // Works on whole pairs: 12 34 56 becomes 34 12 56, the odd last byte staying where it is.
    for (size_t i = 0; i + 1 < size; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// Decodes the stream's data in place; true when it holds decoded samples afterwards.
bool DecodeInPlace(PDFObjectStream& stream, PDFObjectResolver& file, Attributes& attributes,
                   bool& failed) {
    auto* streamFile = dynamic_cast<PDFStreamFile*>(&file);
    if (streamFile == nullptr)
        return false;
    auto* documentFile = dynamic_cast<PDFFile*>(streamFile);
    // The optional lets the guard be taken for a PDFFile only and still live until the function
    // returns, so it spans both the loading and the decoding.
    std::optional<PDFFile::AccessGuard> access;
    if (documentFile != nullptr) {
        access.emplace(*documentFile);
        if (stream.GetDataState() == StreamDataState::NotLoaded ||
            stream.GetDataState() == StreamDataState::Stored) {
            if (!documentFile->LoadRawStreamData(stream)) {
                failed = true;
                return false;
            }
        }
    }
    // Filters are run on decrypted bytes and nothing else. Any other state gives no samples, but
    // does not count as a failed decoding.
    if (stream.GetDataState() != StreamDataState::Decrypted)
        return false;
    std::shared_ptr<ColorSpace> codecSpace;
    ImageCodecInfo info;
    const bool decoded = DecodeStreamData(stream, *streamFile, &codecSpace, &info);
    if (!decoded) {
        failed = true;
        // The result and the flag are separate: after damage in a Flate stream this returns true
        // with failed set, so the samples are shown and the image is still reported as incomplete.
        return PartialDataUsable(FilterChain(stream, file));
    }
    const int32_t components = attributes.imageMask || attributes.colorSpace == nullptr
                                   ? 1
                                   : attributes.colorSpace->GetComponentCount();
    // The codec's own count wins over the dictionary. If the dictionary says gray (1) and a JPEG
    // holds 3 components, the codec's space is taken if it has 3 too, otherwise DeviceRGB. The
    // decode pairs were meant for the old component and are dropped. Stencil masks stay as they
    // are.
    if (info.componentCount > 0 && info.componentCount != components && !attributes.imageMask) {
        std::shared_ptr<ColorSpace> space =
            codecSpace != nullptr && codecSpace->GetComponentCount() == info.componentCount
                ? codecSpace
                : DeviceSpaceOf(info.componentCount);
        if (space != nullptr) {
            attributes.colorSpace = std::move(space);
            attributes.decode.clear();
        }
    }
    // The depth is corrected in the same way, as the samples are laid out with the codec's bits:
    // 16 here replaces an 8 from the dictionary.
    if (info.componentCount > 0 && info.bitsPerComponent > 0 &&
        info.bitsPerComponent != attributes.bitsPerComponent && !attributes.imageMask)
        attributes.bitsPerComponent = info.bitsPerComponent;
    return true;
}

}  // namespace

std::shared_ptr<Image1> Decode(PDFObjectStream& stream, PDFObjectResolver& file,
                               Attributes attributes, Outcome* outcome) {
    // A stencil mask has one bit per sample and no colour space, whatever its dictionary says. The
    // missing space makes the component count below 1.
    if (attributes.imageMask) {
        attributes.bitsPerComponent = 1;
        attributes.colorSpace.reset();
    } else if (attributes.colorSpace == nullptr) {
        attributes.colorSpace = ColorSpaceDeviceGray::GetShared();
    }
    const int32_t components =
        attributes.colorSpace != nullptr ? attributes.colorSpace->GetComponentCount() : 1;
    // Checked before anything is read: sizes come from the file.
    const int64_t expected = Image1::ComputeDataSize(
        attributes.width, attributes.height, components, std::max(attributes.bitsPerComponent, 1));
    bool haveData = false;
    bool failed = false;
    if (expected > 0) {
        // Data that is decoded already is taken as it is, without a second run of the filters and
        // without corrections from a codec.
        if (stream.GetDataState() == StreamDataState::Decoded)
            haveData = stream.GetData() != nullptr;
        else
            haveData = DecodeInPlace(stream, file, attributes, failed);
    }
    // Tested after decoding because the codec may have replaced the depth. The exception leaves
    // before the FreeData at the end, so the data is freed here first.
    if (!ValidBits(attributes.bitsPerComponent)) {
        stream.FreeData();
        CORE_THROW(CObjects_Exception, 18, "BitsPerComponent");
    }
    // Built from the corrected attributes, so its data size may differ from the expected one; the
    // steps below go by the image's own size.
    auto image =
        std::make_shared<Image1>(attributes.width, attributes.height, attributes.bitsPerComponent,
                                 attributes.colorSpace, std::move(attributes.decode),
                                 attributes.intent, attributes.interpolate, attributes.imageMask);
    if (haveData && image->GetDataSize() > 0 && stream.GetData() != nullptr) {
        image->FillSamples({stream.GetData(), stream.GetDataSize()});
        // PDF stores 16-bit samples with the high byte first. On a little-endian machine the bytes
        // 12 34 would otherwise read as 0x3412.
        if (image->GetBitsPerComponent() == 16 && std::endian::native == std::endian::little)
            SwapWords(image->GetData(Image1::kWrite), static_cast<size_t>(image->GetDataSize()));
    }
    if (outcome != nullptr) {
        int32_t rows = 0;
        if (haveData && image->GetHeight() > 0 && stream.GetData() != nullptr) {
            // Whole rows only: with 100 rows of 30 bytes and 1000 bytes decoded, 1000 / 30 gives
            // 33 rows, and the image is reported as undecoded. Surplus bytes are cut off by the
            // minimum with the height.
            const int64_t rowBytes = image->GetDataSize() / image->GetHeight();
            rows = rowBytes > 0 ? static_cast<int32_t>(std::min<int64_t>(
                                      image->GetHeight(),
                                      static_cast<int64_t>(stream.GetDataSize()) / rowBytes))
                                : 0;
        }
        outcome->rows = rows;
        // Three things count: a failed load or decoding, too few rows, and a predictor that was
        // not applied. The last can give the full number of rows and so has to be looked for
        // separately.
        outcome->undecoded = failed || (image->GetDataSize() > 0 && rows < image->GetHeight()) ||
                             (expected > 0 && UnusablePredictor(stream, file));
    }
    // Comes last because the filling and the row count above both read the stream's data.
    stream.FreeData();
    return image;
}

void PaintCoveredRows(Graphics::Surface& surface, int32_t width, int32_t height, int32_t rows,
                      const std::function<void()>& paint) {
    // Without a decoded row, paint is not called at all; with all of them it runs without a clip.
    if (rows <= 0)
        return;
    if (rows >= height) {
        paint();
        return;
    }
    // The clip is given in units of samples, so the surface's transform must map one unit to one
    // row, with row 0 at y = 0. For 33 of 100 rows it spans y from 0 to 33. The guard has to live
    // until paint has returned.
    Graphics::SurfaceStateGuard state(surface);
    // Rows 0 to `rows`: the rectangle's top is its greater y.
    surface.SetClip(Graphics::CairoRegion(Math::Rectangle(0.0f, static_cast<float>(rows),
                                                          static_cast<float>(width), 0.0f)),
                    Graphics::CombineMode::Intersect);
    paint();
}

bool HasSamples(const std::shared_ptr<Image1>& image) {
    return image != nullptr && image->GetWidth() > 0 && image->GetHeight() > 0 &&
           image->GetDataSize() > 0;
}

int32_t FilterKindOf(const PDFObjectStream& stream, PDFObjectResolver& file) {
    const std::vector<StreamFilterKind> chain = FilterChain(stream, file);
    // Filters are applied in order, so the last one yields the samples: ASCII85 followed by DCT
    // counts as DCT.
    return chain.empty() ? SFK_None : chain.back();
}

int32_t IntentOfName(std::string_view name, bool underscoreForm) {
    if (name == "Perceptual")
        return IccTransform::kPerceptual;
    if (name == "Saturation")
        return IccTransform::kSaturation;
    // The spelling with an underscore is accepted only if the caller asks for it.
    if (name == "AbsoluteColorimetric" || (underscoreForm && name == "Absolute_Colorimetric"))
        return IccTransform::kAbsoluteColorimetric;
    // Unknown names fall back to relative colorimetric, as PDF prescribes.
    return IccTransform::kRelativeColorimetric;
}

const char* NameOfIntent(int32_t intent) {
    switch (intent) {
        case IccTransform::kPerceptual:
            return "Perceptual";
        case IccTransform::kSaturation:
            return "Saturation";
        case IccTransform::kAbsoluteColorimetric:
            return "AbsoluteColorimetric";
        // Mirrors IntentOfName, so an unknown number also becomes relative colorimetric. The name
        // written has no underscore.
        default:
            return "RelativeColorimetric";
    }
}

std::vector<Math::Point> ReadDecodePairs(const PDFObjectArray& array, PDFObjectResolver& file) {
    std::vector<Math::Point> pairs;
    // x holds the minimum and y the maximum. An odd last number is ignored, so [0 1 0] gives one
    // pair, and a pair with an entry that is no number is left out whole.
    for (size_t i = 0; i + 1 < array.GetCount(); i += 2) {
        const PDFObjectNumber* minimum = array.Get(i)->AsNumber(file);
        const PDFObjectNumber* maximum = array.Get(i + 1)->AsNumber(file);
        if (minimum != nullptr && maximum != nullptr)
            pairs.emplace_back(static_cast<float>(minimum->GetReal()),
                               static_cast<float>(maximum->GetReal()));
    }
    return pairs;
}

std::unique_ptr<PDFObjectArray> DecodeArray(const std::vector<Math::Point>& pairs) {
    auto array = std::make_unique<PDFObjectArray>();
    // The reverse of ReadDecodePairs: (0, 1) and (1, 0) become [0 1 1 0].
    for (const Math::Point& pair : pairs) {
        array->Add(std::make_unique<PDFObjectReal>(pair.x));
        array->Add(std::make_unique<PDFObjectReal>(pair.y));
    }
    return array;
}

std::shared_ptr<Image1> StoredOrder(const std::shared_ptr<Image1>& image) {
    // If no swap is needed, the very same image comes back, not a copy, so callers must not change
    // the result.
    if (image == nullptr || image->GetBitsPerComponent() != 16 ||
        std::endian::native != std::endian::little || image->GetDataSize() <= 0)
        return image;
    // The swap is done on a copy, since the image is shared and others go on reading its samples
    // in machine order. The resolution is no constructor argument and has to be carried over
    // separately.
    auto copy = std::make_shared<Image1>(
        image->GetWidth(), image->GetHeight(), 16, image->GetColorSpace(), image->GetDecodeRanges(),
        image->GetRenderingIntent(), image->GetInterpolate(), image->IsImageMask());
    copy->SetResolution(image->GetXResolution(), image->GetYResolution());
    const auto size = static_cast<size_t>(image->GetDataSize());
    uint8_t* target = copy->GetData(Image1::kWrite);
    std::copy_n(image->GetData(Image1::kRead), size, target);
    SwapWords(target, size);
    return copy;
}

std::unique_ptr<PDFObjectStream> MakeStream(const std::shared_ptr<Image1>& image, int32_t kind) {
    // An image without samples gives a null stream, which callers have to expect.
    if (!HasSamples(image))
        return nullptr;
    return MakeImageStream(StoredOrder(image), kind);
}

uint32_t PaintColor(const DrawContext& context, const GraphicsParameters& params) {
    // Under a colour lock the brush decides and the element's own colour is ignored. Its value is
    // returned with the alpha it has, while the colours further down are made opaque. The surface
    // must not be null.
    if (context.surface->colorLock) {
        const Graphics::BrushPtr brush = context.surface->GetBrush();
        return brush != nullptr ? brush->GetColor() : 0xFF000000u;
    }
    // An inherited fill is read from the caller's state, if there is one; otherwise the element's
    // own colour serves.
    const std::shared_ptr<Color>& color =
        (params.inherited & GraphicsParameters::kInheritsFill) && context.callerState != nullptr
            ? context.callerState->fillColor
            : params.fillColor;
    if (color == nullptr)
        return 0xFF000000u;
    return color->ToRGB(params.renderingIntent) | 0xFF000000u;
}

std::pair<uint32_t, uint32_t> KeyRange(uint32_t first, uint32_t second) {
    // Each channel is sorted on its own, since one colour may be greater in red and smaller in
    // green. 0x10FF20 and 0x20F010 give 0xFF10F010 to 0xFF20FF20. The alpha bytes of the arguments
    // are ignored and both ends are opaque.
    uint32_t low = 0xFF000000u;
    uint32_t high = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (first >> shift) & 0xFF;
        const uint32_t b = (second >> shift) & 0xFF;
        low |= std::min(a, b) << shift;
        high |= std::max(a, b) << shift;
    }
    return {low, high};
}

void Paint(Graphics::Surface& surface, const std::shared_ptr<Graphics::Image>& image,
           const std::shared_ptr<Graphics::Image>& mask,
           const std::shared_ptr<Graphics::CairoImageAttributes>& attributes) {
    if (image == nullptr)
        return;
    if (attributes == nullptr) {
        if (mask != nullptr)
            surface.DrawMaskedImage(image, mask);
        else
            surface.DrawImage(image);
        return;
    }
    // With attributes, the surface's fill alpha goes into the colour matrix as the factor of the
    // alpha channel: 0.4 leaves 40 percent, and a negative value counts as 0. This changes the
    // caller's attributes object, and the matrix stays in it after the call.
    if (surface.fillAlpha < 1.0f) {
        Graphics::ColorMatrix alpha = Graphics::ColorMatrix::Identity();
        alpha.m[3][3] = std::max(surface.fillAlpha, 0.0f);
        attributes->SetColorMatrix(alpha);
    }
    if (mask != nullptr)
        surface.DrawMaskedImage(image, mask, attributes);
    else
        surface.DrawImage(image, attributes);
}

bool InUnitSquare(const Math::Matrix& ctm, const Math::Point& point) {
    // An image fills the unit square of its own space, so the point is taken back there through
    // the inverse matrix. With a scale of 100 by 50, (50, 25) becomes (0.5, 0.5) and hits, while
    // (101, 25) becomes (1.01, 0.5) and misses. Points on the edges count as hits.
    Math::Point local(point);
    ctm.GetInverted().TransformPoint(local);
    return local.x >= 0.0f && local.x <= 1.0f && local.y >= 0.0f && local.y <= 1.0f;
}

void InvertUnitSquare(DrawContext* context, const Math::Matrix& ctm) {
    if (context == nullptr || context->surface == nullptr)
        return;
    // The square is passed untransformed along with the matrix, so it covers the same area that
    // InUnitSquare tests.
    context->surface->InvertTetragon(Math::Tetragon::TetragonFromWidthHeight(1.0f, 1.0f), ctm);
}

}  // namespace Core::ImageSamples
