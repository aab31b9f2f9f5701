/*
 * Builds one inline image from its dictionary and raw bytes, then draws it and writes it back into
 * page content. The constructor gathers the entries, keeps its own copies of the filters and
 * decode parameters, and decodes the data at once into image_; a failure there is remembered in a
 * flag instead of leaving the constructor. Drawing converts image_ to a display image on first use
 * and keeps it until SetImage replaces the samples. Writing starts from image_ again and encodes
 * it anew, so the filters the data came with play no part in the output.
 */
#include "engine/page/elements/inline_image.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/hex.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/image_samples.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/graphics/cairo_image_attributes.h"
#include "engine/render/graphics/surface.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/image_export.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// The entry under its abbreviation, else under its full key.
const PDFObject* Entry(const PDFObjectDictionary& dictionary, std::string_view abbreviation,
                       std::string_view key) {
    if (!abbreviation.empty())
        if (const PDFObject* entry = dictionary.GetObject(abbreviation))
            return entry;
    return dictionary.GetObject(key);
}

// Null means either that the entry is absent or that it does not yield a number, and callers treat
// the two alike.
const PDFObjectNumber* NumberEntry(const PDFObjectDictionary& dictionary,
                                   std::string_view abbreviation, std::string_view key,
                                   PDFObjectResolver& file) {
    const PDFObject* entry = Entry(dictionary, abbreviation, key);
    return entry != nullptr ? entry->AsNumber(file) : nullptr;
}

// An absent entry and one that is not a boolean both read as false.
bool BoolEntry(const PDFObjectDictionary& dictionary, std::string_view abbreviation,
               std::string_view key, PDFObjectResolver& file) {
    const PDFObject* entry = Entry(dictionary, abbreviation, key);
    const PDFObjectBool* value = entry != nullptr ? entry->AsBool(file) : nullptr;
    return value != nullptr && value->GetValue();
}

// The full name of an abbreviated colour-space name.
std::string ExpandSpaceName(const std::string& name) {
    if (name == "G")
        return "DeviceGray";
    if (name == "RGB")
        return "DeviceRGB";
    if (name == "CMYK")
        return "DeviceCMYK";
    if (name == "I")
        return "Indexed";
    // Other names pass through unchanged, so full device names and names of page resources take
    // the same path as the abbreviations.
    return name;
}

// A colour-space array of an inline image with its abbreviated names written out, so that the
// repository reads it as it reads a resource's ([/I /RGB 1 <...>]).
std::unique_ptr<PDFObjectArray> ExpandSpaceArray(const PDFObjectArray& array) {
    auto expanded = std::make_unique<PDFObjectArray>();
    for (size_t i = 0; i < array.GetCount(); ++i) {
        const PDFObject* element = array.Get(i);
        // Only names directly in the array are expanded; a nested array is copied as it stands.
        // [/I /RGB 1 <...>] becomes [/Indexed /DeviceRGB 1 <...>].
        if (PDFObjectName::ClassOf(*element))
            expanded->Add(std::make_unique<PDFObjectName>(
                ExpandSpaceName(static_cast<const PDFObjectName*>(element)->GetValue())));
        else
            expanded->Add(*element);
    }
    return expanded;
}

// Null covers a missing entry, an entry of another type, a resource that is not a colour space,
// and an array when the resources have no repository. The constructor answers each of these with
// DeviceGray.
std::shared_ptr<ColorSpace> ReadColorSpace(const PDFObjectDictionary& dictionary,
                                           PageResources& resources, PDFObjectResolver& file) {
    const PDFObject* entry = Entry(dictionary, "CS", "ColorSpace");
    if (entry == nullptr)
        return nullptr;
    if (const PDFObjectName* name = entry->AsName(file))
        return std::dynamic_pointer_cast<ColorSpace>(
            resources.Get(ExpandSpaceName(name->GetValue()), Resource::kColorSpace));
    if (const PDFObjectArray* array = entry->AsArray(file)) {
        Repository* repository = resources.GetRepository();
        if (repository == nullptr)
            return nullptr;
        std::unique_ptr<PDFObjectArray> expanded = ExpandSpaceArray(*array);
        return repository->GetColorSpace(expanded.get());
    }
    return nullptr;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
// negative size. The number must not be null.
int32_t ClampedInteger(const PDFObjectNumber* number) {
    const int64_t value = number->GetInteger();
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

InlineImage::InlineImage(const PDFObjectDictionary& dictionary, std::string_view data,
                         PageResources& resources, const GraphicsParameters& parameters,
                         PDFFile& file)
    : GraphicsObject(parameters) {
    ImageSamples::Attributes attributes;
    // The size is only looked up here and tested after the filters are stored, so an element
    // without a size still reports the filters and parameters of its dictionary.
    const PDFObjectNumber* width = NumberEntry(dictionary, "W", "Width", file);
    const PDFObjectNumber* height = NumberEntry(dictionary, "H", "Height", file);
    if (const PDFObjectNumber* bits = NumberEntry(dictionary, "BPC", "BitsPerComponent", file))
        attributes.bitsPerComponent = ClampedInteger(bits);
    attributes.imageMask = BoolEntry(dictionary, "IM", "ImageMask", file);
    attributes.interpolate = BoolEntry(dictionary, "I", "Interpolate", file);
    if (const PDFObject* intent = dictionary.GetObject("Intent"))
        if (const PDFObjectName* name = intent->AsName(file))
            attributes.intent = ImageSamples::IntentOfName(name->GetValue(), true);
    if (const PDFObject* decode = Entry(dictionary, "D", "Decode"))
        if (const PDFObjectArray* array = decode->AsArray(file))
            attributes.decode = ImageSamples::ReadDecodePairs(*array, file);
    // ClassOf looks at the entry itself, which is what makes the static casts below valid. At most
    // one of filterName_ and filterArray_ gets set; an entry of another type leaves both null. The
    // clones belong to the element, so it does not depend on the dictionary's lifetime.
    if (const PDFObject* filter = Entry(dictionary, "F", "Filter")) {
        if (PDFObjectName::ClassOf(*filter))
            filterName_ = std::make_unique<PDFObjectName>(
                static_cast<const PDFObjectName*>(filter)->GetValue());
        else if (PDFObjectArray::ClassOf(*filter))
            filterArray_.reset(static_cast<PDFObjectArray*>(filter->Clone().release()));
    }
    // The local name hides the constructor's graphics parameters within this block.
    if (const PDFObject* parameters = Entry(dictionary, "DP", "DecodeParms")) {
        if (PDFObjectDictionary::ClassOf(*parameters))
            decodeParms_.reset(static_cast<PDFObjectDictionary*>(parameters->Clone().release()));
        else if (PDFObjectArray::ClassOf(*parameters))
            decodeParmsArray_.reset(static_cast<PDFObjectArray*>(parameters->Clone().release()));
    }
    // Without a size there is no image to make.
    if (width == nullptr || height == nullptr)
        return;
    attributes.width = ClampedInteger(width);
    attributes.height = ClampedInteger(height);
    // A colour space or data that cannot be read leaves the element without an image; the
    // page's other content loads on.
    try {
        // A mask carries no colour space, since its paint colour is chosen when it is drawn; an
        // entry given for one is not even read.
        if (!attributes.imageMask) {
            attributes.colorSpace = ReadColorSpace(dictionary, resources, file);
            if (attributes.colorSpace == nullptr)
                attributes.colorSpace = ColorSpaceDeviceGray::GetShared();
        }
        // The stream borrows the filters and parameters from the members, so these must be filled
        // before this point and stay in place until decoding is done.
        PDFObjectStream stream(data);
        stream.SetFilterName(filterName_.get());
        stream.SetFilterArray(filterArray_.get());
        stream.SetDecodeParmsDictionary(decodeParms_.get());
        stream.SetDecodeParmsArray(decodeParmsArray_.get());
        // PDF encrypts a content stream as a whole, so inline data taken from it is already plain
        // and must not be decrypted a second time.
        stream.SetDataState(StreamDataState::Decrypted);
        ImageSamples::Outcome outcome;
        // The attributes are moved away here and must not be used afterwards. If this throws, the
        // outcome is never copied and coveredRows_ keeps kAllRows.
        image_ = ImageSamples::Decode(stream, file, std::move(attributes), &outcome);
        undecodable_ = outcome.undecoded;
        coveredRows_ = outcome.rows;
    } catch (const std::runtime_error&) {
        // Without an image nothing is painted or written, but the flag makes each draw report the
        // loss.
        image_.reset();
        undecodable_ = true;
    } catch (const std::logic_error&) {
        // A colour-space array too short for its family.
        image_.reset();
        undecodable_ = true;
    }
}

// Defined here because the header only forward-declares the PDF object classes, and unique_ptr
// needs their full types to delete them.
InlineImage::~InlineImage() = default;

namespace {

template <typename T>
std::unique_ptr<T> CloneAs(const std::unique_ptr<T>& object) {
    if (object == nullptr)
        return nullptr;
    // Clone returns a pointer to the base class; the cast back holds because a clone has the class
    // of its source.
    std::unique_ptr<PDFObject> clone = object->Clone();
    return std::unique_ptr<T>(static_cast<T*>(clone.release()));
}

}  // namespace

// Both elements share the samples and any display image already made, while filters and parameters
// are cloned. SetImage on one swaps only its own pointers and leaves the other alone. The
// selection is not copied: a copy starts unselected.
InlineImage::InlineImage(const InlineImage& other)
    : GraphicsObject(other.params),
      image_(other.image_),
      displayImage_(other.displayImage_),
      filterName_(CloneAs(other.filterName_)),
      filterArray_(CloneAs(other.filterArray_)),
      decodeParms_(CloneAs(other.decodeParms_)),
      decodeParmsArray_(CloneAs(other.decodeParmsArray_)),
      undecodable_(other.undecodable_),
      coveredRows_(other.coveredRows_) {}

// The cached display image has to go with the old samples, or drawing would go on showing them.
// The loss flag and row count described the old data, so they return to "complete". The stored
// filters stay as they were read.
void InlineImage::SetImage(std::shared_ptr<Image1> image) {
    image_ = std::move(image);
    displayImage_.reset();
    undecodable_ = false;
    coveredRows_ = kAllRows;
}

bool InlineImage::HitTest(const Math::Point& point, PageElement*& hit) {
    return HitUnitSquare(point, hit);
}

void InlineImage::DrawSelection(DrawContext* context) {
    if (selected_)
        ImageSamples::InvertUnitSquare(context, params.ctm);
}

Math::Rectangle InlineImage::GetBoundingBox() const {
    return PlacedBounds(Math::Rectangle(0.0f, 1.0f, 1.0f, 0.0f));
}

void InlineImage::Accept(EditablePageElementVisitor& visitor) {
    visitor.VisitInlineImage(*this);
}

void InlineImage::Accept(PageElementVisitor& visitor) {
    visitor.VisitInlineImage(*this);
}

void InlineImage::DrawInternal(DrawContext* context, const CancelFlag& cancel) {
    // Cancellation is checked once, before any work. Relaxed order is enough because the flag
    // guards no other data.
    if (context == nullptr || context->surface == nullptr || cancel.load(std::memory_order_relaxed))
        return;
    // Samples that could not be read name the loss wherever the image is drawn, as an image
    // XObject's do.
    if (undecodable_ && context->incomplete != nullptr)
        context->incomplete->store(true);
    // Comes after the loss is reported, because an element whose decoding threw has no image and
    // must still mark the page incomplete.
    if (!ImageSamples::HasSamples(image_))
        return;
    Graphics::Surface& surface = *context->surface;
    const auto width = static_cast<float>(image_->GetWidth());
    const auto height = static_cast<float>(image_->GetHeight());
    // Maps pixel space, with row 0 at the top, onto the unit square, whose y axis points up: (x,
    // y) goes to (x / width, 1 - y / height). In a 200 by 100 image, pixel corner (0, 0) lands on
    // (0, 1) and (200, 100) on (1, 0).
    surface.Transform() =
        Math::Matrix::MatrixFromCoefficients(1.0f / width, 0.0f, 0.0f, -1.0f / height, 0.0f, 1.0f) *
        surface.GetTransform();
    const Math::Matrix pixelMatrix = surface.GetTransform();
    Math::Point shown(width, height);
    pixelMatrix.TransformVector(shown);
    const double pixels = static_cast<double>(width) * height;
    // Counts as reduced when the shown area is below 99% of the pixel count. For 200 by 100 pixels
    // shown at 150 by 100, 15000 + 200 < 20000 holds; at 199 by 100, 19900 + 200 does not. The
    // absolute value is needed because a flipped axis makes the product negative.
    const bool reduced = std::fabs(static_cast<double>(shown.x) * shown.y) + 0.01 * pixels < pixels;

    std::shared_ptr<Graphics::CairoImageAttributes> attributes;
    surface.SetAntialiasing(true);
    if (image_->IsImageMask()) {
        // Smoothing stays off for masks whatever Interpolate says: the table below lists two exact
        // colours, and a blended grey would match neither.
        surface.SetHighQualityInterpolation(false);
        attributes = std::make_shared<Graphics::CairoImageAttributes>();
        // Black becomes the paint colour and white becomes fully transparent. The colour is looked
        // up at each draw, so the cached display image stays usable when the fill colour changes.
        attributes->SetRemapTable({{0xFF000000u, ImageSamples::PaintColor(*context, params)},
                                   {0xFFFFFFFFu, 0x00FFFFFFu}});
    } else {
        surface.SetHighQualityInterpolation(image_->GetInterpolate() || reduced);
    }
    if (displayImage_ == nullptr)
        displayImage_ = ImageToGraphicsImage(image_);
    // kAllRows is the largest int32_t, so it is at least any image height and needs no special
    // case here.
    ImageSamples::PaintCoveredRows(
        surface, image_->GetWidth(), image_->GetHeight(), coveredRows_,
        [&] { ImageSamples::Paint(surface, displayImage_, nullptr, attributes); });
}

void InlineImage::WriteContent(OutputBuffer& out, PageResources& resources,
                               ContentWriteContext& context, PDFFile& file) {
    if (!ImageSamples::HasSamples(image_))
        return;
    // The samples are encoded first, so that nothing of the image is written when that fails:
    // no "ID" is ever left without its data and "EI".
    const std::shared_ptr<Image1> stored = ImageSamples::StoredOrder(image_);
    // Only a view into the stored image, which must therefore outlive the encoding below.
    const std::span<const uint8_t> samples(stored->GetData(Image1::kRead),
                                           static_cast<size_t>(stored->GetDataSize()));
    std::string filter = "/F/Fl";
    std::string data;
    MallocBuffer compressed;
    // An empty result counts as a failure too, and both lead to the hex form.
    if (FlateCompress(samples, compressed) && !compressed.Empty()) {
        data.assign(reinterpret_cast<const char*>(compressed.Data()), compressed.Size());
    } else if (HexEncode(samples.data(), samples.size(), data)) {
        // Hex text with its end marker cannot be mistaken for the end of the data.
        filter = "/F/AHx";
        data += '>';
    } else {
        return;
    }

    GraphicsObject::WriteContent(out, resources, context, file);
    // The result has to reach EndPlacement at the end, so that a "Q" is written exactly when a "q"
    // was.
    const bool placed = BeginPlacement(out);
    // A slash starts a new token, so entries need no space between them: a 20 by 10 grey image
    // with 8 bits gives "/W 20/H 10/BPC 8/CS/G/F/Fl".
    out.WriteString("BI\n/W ");
    out.WriteString(std::to_string(image_->GetWidth()));
    out.WriteString("/H ");
    out.WriteString(std::to_string(image_->GetHeight()));
    out.WriteString("/BPC ");
    out.WriteString(std::to_string(image_->GetBitsPerComponent()));
    if (image_->IsImageMask()) {
        out.WriteString("/IM true");
    } else {
        out.WriteString("/CS");
        const std::shared_ptr<ColorSpace>& space = image_->GetColorSpace();
        // An image without a colour space is written as grey, the same default the constructor
        // uses.
        const int32_t kind = space != nullptr ? space->GetSpaceKind() : ColorSpace::kDeviceGray;
        // The three device spaces have abbreviations. Another space is added to the page resources
        // and written by its name there, which ReadColorSpace looks up when the content is read
        // again.
        if (kind == ColorSpace::kDeviceGray)
            out.WriteString("/G");
        else if (kind == ColorSpace::kDeviceRgb)
            out.WriteString("/RGB");
        else if (kind == ColorSpace::kDeviceCmyk)
            out.WriteString("/CMYK");
        else
            PDFObjectName(resources.AddResource(space)).Save(out);
        if (image_->GetInterpolate())
            out.WriteString("/I true");
    }
    const std::vector<Math::Point>& decode = image_->GetDecodeRanges();
    // Without ranges the entry is left out and a reader applies the default decoding.
    if (!decode.empty()) {
        out.WriteString("/D[");
        for (size_t i = 0; i < decode.size(); ++i) {
            if (i > 0)
                out.PutChar(' ');
            out.WriteReal(decode[i].x);
            out.PutChar(' ');
            out.WriteReal(decode[i].y);
        }
        out.PutChar(']');
    }
    // No decode parameters are written: those in the members belong to the data as it was read,
    // not to this encoding.
    out.WriteString(filter);
    // Exactly one white-space character may follow "ID"; the next byte already counts as image
    // data.
    out.WriteString("\nID\n");
    out.WriteString(data);
    out.WriteString("\nEI\n");
    EndPlacement(out, placed);
}

}  // namespace Core
