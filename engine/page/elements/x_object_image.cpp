/*
 * Loads, draws and saves a PDF image together with its stencil mask, soft mask or colour key. A
 * load reads the dictionary at once but may leave the samples in the document as a LeftSamples
 * record; drawing, saving or asking for the decoded image then turns that record into image_.
 * Drawing paints display pictures cached from the samples, so code that replaces samples or masks
 * must drop those pictures too. The modified flag steers the rest: unchanged samples can be
 * unloaded and read again, while changed ones stay in memory and are written out anew. The mutex
 * lock_ guards the fields and is not recursive, so code that holds it must not call this image's
 * own public getters.
 */
#include "engine/page/elements/x_object_image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/image_samples.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/graphics/cairo_image_attributes.h"
#include "engine/render/graphics/surface.h"
#include "engine/render/images/dct_codec.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/image_export.h"
#include "engine/syntax/filters/stream_makers.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Slack, in pixels, for rounding in the matrix product: IsDownscaled counts a side as reduced only
// when it loses more than this.
constexpr float kDownscaleTolerance = 1.1920929e-7f;

// Whether the samples can be decoded at all: the decoder refuses other depths at once.
bool IsDecodableDepth(int32_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// Downsampling methods of the optimised-save image settings.
constexpr int32_t kDownsampleSubsample = 2;
// DoSave compares the setting with these two values; another non-zero value selects area
// averaging, and zero means no downsampling.
constexpr int32_t kDownsampleBicubic = 3;

// The integer value of a number entry, or the default when it is absent or no number.
int32_t IntegerEntry(PDFObjectStream& stream, std::string_view key, PDFObjectResolver& file,
                     int32_t absent) {
    PDFObject* entry = stream.GetObject(key);
    const PDFObjectNumber* number = entry != nullptr ? entry->AsNumber(file) : nullptr;
    if (number == nullptr)
        return absent;
    // Clamped before the cast so that a huge number keeps its sign: 5000000000 becomes 2147483647
    // instead of wrapping to 705032704.
    const int64_t value = number->GetInteger();
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// An absent entry, or one that is no boolean, reads as false.
bool BoolEntry(PDFObjectStream& stream, std::string_view key, PDFObjectResolver& file) {
    PDFObject* entry = stream.GetObject(key);
    const PDFObjectBool* value = entry != nullptr ? entry->AsBool(file) : nullptr;
    return value != nullptr && value->GetValue();
}

// Whether the samples of the group settings' image go through a lossy encoder.
bool IsLossyKind(int32_t kind) {
    return kind == SFK_DCTDecode || kind == SFK_JPXDecode;
}

// Registers a resource just written as a new object under its number.
void RegisterSaved(ResourceContext* context, const std::shared_ptr<Resource>& resource,
                   const PDFObject* saved) {
    // Save may hand back a direct object, such as a plain name for a colour space. That has no
    // object number to register under, so only references go further.
    Repository* repository = Repository::FromContext(context);
    if (repository == nullptr || saved == nullptr || !PDFObjectReference::ClassOf(*saved))
        return;
    repository->Register(resource,
                         static_cast<const PDFObjectReference*>(saved)->GetObjectNumber());
}

}  // namespace

// What a postponed decode needs: the number and generation that find the stream again, and the
// attributes already read from its dictionary. The repository is held as a plain pointer, so it
// has to outlive the record; DoUnload drops the record along with the samples.
struct XObjectImage::LeftSamples {
    Repository* from = nullptr;
    uint32_t number = 0;
    uint16_t generation = 0;
    ImageSamples::Attributes attributes;
};

XObjectImage::XObjectImage() = default;

// An image built from samples has no stream in a file to be read from again. Starting as modified
// keeps DoUnload from dropping the samples and makes DoSave write them.
XObjectImage::XObjectImage(std::shared_ptr<Image1> image)
    : image_(std::move(image)), modified_(true) {}

XObjectImage::~XObjectImage() = default;

// The decode comes before the lock is taken because DecodeLeftSamples locks lock_ itself. The
// result is null when there are no samples or they could not be decoded.
std::shared_ptr<Image1> XObjectImage::GetDecodedImage() const {
    DecodeLeftSamples();
    std::lock_guard<std::mutex> hold(lock_);
    return image_;
}

// Checks for a record under lock_, waits for decodeLock_, copies the record, decodes with lock_
// released, then locks again to store the result. The order is always decodeLock_ first and lock_
// second; taking decodeLock_ while holding lock_ could deadlock with a decode that is about to
// store its image.
void XObjectImage::DecodeLeftSamples() const {
    Repository* from = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (left_ == nullptr)
            return;
        from = left_->from;
    }
    // One decode at a time reads the image's stream; the image's own lock is not held while it
    // runs, so that drawing and unloading other pages go on.
    std::lock_guard<std::mutex> decoding(decodeLock_);
    std::unique_lock<std::mutex> hold(lock_);
    // Checked a second time because another thread may have finished the same decode while this
    // one waited for decodeLock_.
    if (left_ == nullptr)
        return;
    // A copy, since left_ may be reset by SetImage or DoUnload as soon as the lock is released.
    const LeftSamples left = *left_;
    hold.unlock();
    std::shared_ptr<Image1> image;
    ImageSamples::Outcome outcome;
    try {
        PDFFile& file = from->GetPDFFile();
        const PDFObjectReference reference(left.number, left.generation);
        // When the reference no longer leads to a stream, image stays null and is treated below
        // like samples that failed to decode.
        if (PDFObjectStream* stream = file.LoadObjByRef(reference)->AsStream(file)) {
            from->NoteSampleDecode();
            image = ImageSamples::Decode(*stream, file, left.attributes, &outcome);
        }
    } catch (const std::exception&) {
        // Samples that cannot be decoded draw nothing, and each draw names the loss.
        image.reset();
    }
    hold.lock();
    // The record disappeared during the decode, so the image was unloaded or given new samples in
    // the meantime. Storing this result would bring back the old picture, so it is discarded.
    if (left_ == nullptr)
        return;
    // Draw passes this flag on through the context's incomplete marker, both for a total failure
    // and for a decode that reports part of the data as undecoded.
    undecodable_ = image == nullptr || outcome.undecoded;
    coveredRows_ = outcome.rows;
    image_ = std::move(image);
    // The record goes even after a failure, so a broken stream is tried once per load and not
    // again at each draw.
    left_.reset();
}

// Dropping left_ also cancels a decode that is still running, which finds the record gone and
// throws its result away. The source JPEG is cleared because it belongs to the old samples, so a
// caller with matching JPEG bytes must call SetSourceData after this method, not before it.
void XObjectImage::SetImage(std::shared_ptr<Image1> image) {
    std::lock_guard<std::mutex> hold(lock_);
    image_ = std::move(image);
    left_.reset();
    undecodable_ = false;
    coveredRows_ = kAllRows;
    displayImage_.reset();
    sourceData_.clear();
    modified_ = true;
}

std::shared_ptr<XObjectImage> XObjectImage::GetMask() const {
    std::lock_guard<std::mutex> hold(lock_);
    return mask_;
}

// The cached mask picture has to go, because Draw builds it only when it is null and would
// otherwise go on painting the old mask.
void XObjectImage::SetMask(std::shared_ptr<XObjectImage> mask) {
    std::lock_guard<std::mutex> hold(lock_);
    mask_ = std::move(mask);
    maskDisplayImage_.reset();
    modified_ = true;
}

std::shared_ptr<XObjectImage> XObjectImage::GetSoftMask() const {
    std::lock_guard<std::mutex> hold(lock_);
    return softMask_;
}

// Both kinds of mask share the one cached mask picture, so a change of either resets it.
void XObjectImage::SetSoftMask(std::shared_ptr<XObjectImage> softMask) {
    std::lock_guard<std::mutex> hold(lock_);
    softMask_ = std::move(softMask);
    maskDisplayImage_.reset();
    modified_ = true;
}

std::shared_ptr<Color> XObjectImage::GetColorKeyLow() const {
    std::lock_guard<std::mutex> hold(lock_);
    return colorKeyLow_;
}

std::shared_ptr<Color> XObjectImage::GetColorKeyHigh() const {
    std::lock_guard<std::mutex> hold(lock_);
    return colorKeyHigh_;
}

bool XObjectImage::IsModified() const {
    std::lock_guard<std::mutex> hold(lock_);
    return modified_;
}

int32_t XObjectImage::GetFilterKind() const {
    std::lock_guard<std::mutex> hold(lock_);
    return filterKind_;
}

// Does not mark the image as modified. The kind matters at the next encoding: ChooseFilter lets
// samples go to DCT only if they came from a lossy kind.
void XObjectImage::SetFilterKind(int32_t filterKind) {
    std::lock_guard<std::mutex> hold(lock_);
    filterKind_ = filterKind;
}

void XObjectImage::SetSourceData(std::vector<uint8_t> jpeg) {
    std::lock_guard<std::mutex> hold(lock_);
    sourceData_ = std::move(jpeg);
}

// Returns the kept JPEG bytes as a stream, or null when the samples have to be encoded. It reads
// the fields without locking, so the caller must hold lock_, as DoSave does.
std::unique_ptr<PDFObjectStream> XObjectImage::SourceStream() const {
    if (sourceData_.empty() || image_ == nullptr || image_->IsImageMask() ||
        image_->GetBitsPerComponent() != 8 || image_->GetColorSpace() == nullptr)
        return nullptr;
    // Only a frame that decodes to exactly these samples: its components in the image's device
    // space, of this size, read through the decode ranges that the frame's own samples need
    // (none, or those of CMYK stored inverted).
    ImageCodecInfo frame;
    if (!ReadDCTHeader(sourceData_, frame) || frame.width != image_->GetWidth() ||
        frame.height != image_->GetHeight() || frame.componentCount != image_->GetComponentCount())
        return nullptr;
    // The frame's colour family has to agree with the image's device space. A three-component
    // frame under a calibrated or ICC space, for instance, is refused here and its samples are
    // encoded instead.
    const int32_t space = image_->GetColorSpace()->GetSpaceKind();
    const bool matches =
        (frame.family == ImageColorFamily::Gray && space == ColorSpace::kDeviceGray) ||
        (frame.family == ImageColorFamily::Rgb && space == ColorSpace::kDeviceRgb) ||
        (frame.family == ImageColorFamily::Cmyk && space == ColorSpace::kDeviceCmyk);
    if (!matches)
        return nullptr;
    const std::vector<Math::Point>& decode = image_->GetDecodeRanges();
    // CMYK stored inverted needs the range 1 to 0 on all four components, which turns a stored 255
    // into 0 and a stored 0 into 1. With other ranges the same bytes would show different colours.
    const bool inverted = frame.family == ImageColorFamily::Cmyk && IsDCTInvertedCmyk(sourceData_);
    const bool decodeMatches =
        inverted ? decode.size() == 4 && std::all_of(decode.begin(), decode.end(),
                                                     [](const Math::Point& range) {
                                                         return range.x == 1.0f && range.y == 0.0f;
                                                     })
                 : decode.empty();
    if (!decodeMatches)
        return nullptr;
    return MakeEncodedStream(sourceData_, SFK_DCTDecode);
}

int32_t XObjectImage::GetMaxWidth() const {
    std::lock_guard<std::mutex> hold(lock_);
    return MaxWidthUnlocked();
}

int32_t XObjectImage::GetMaxHeight() const {
    std::lock_guard<std::mutex> hold(lock_);
    return MaxHeightUnlocked();
}

// Expects lock_ to be held. Before the decode the width comes from the dictionary, so asking for
// the size does not force the samples to be read. The larger of image and masks wins: an image 100
// wide with a soft mask 400 wide gives 400.
int32_t XObjectImage::MaxWidthUnlocked() const {
    int32_t width = image_ != nullptr  ? image_->GetWidth()
                    : left_ != nullptr ? left_->attributes.width
                                       : 0;
    // An image that names itself as its mask is skipped, since GetMaxWidth would lock the mutex
    // this thread already holds.
    if (mask_ != nullptr && mask_.get() != this)
        width = std::max(width, mask_->GetMaxWidth());
    if (softMask_ != nullptr && softMask_.get() != this)
        width = std::max(width, softMask_->GetMaxWidth());
    return width;
}

// Works as MaxWidthUnlocked does, with the same need for lock_ and the same guard against an image
// that is its own mask.
int32_t XObjectImage::MaxHeightUnlocked() const {
    int32_t height = image_ != nullptr  ? image_->GetHeight()
                     : left_ != nullptr ? left_->attributes.height
                                        : 0;
    if (mask_ != nullptr && mask_.get() != this)
        height = std::max(height, mask_->GetMaxHeight());
    if (softMask_ != nullptr && softMask_.get() != this)
        height = std::max(height, softMask_->GetMaxHeight());
    return height;
}

// Takes the matrix from image pixels to device pixels and tells Draw whether to ask for high
// quality interpolation. At a scale of 0.5 a side of 200 pixels covers 100, so 200 - 100 exceeds
// the tolerance and the answer is true; at a scale of 2 the difference is negative. The image's
// Interpolate flag gives true at any scale.
bool XObjectImage::IsDownscaled(const Math::Matrix& matrix) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (image_ != nullptr ? image_->GetInterpolate()
                          : left_ != nullptr && left_->attributes.interpolate)
        return true;
    const auto width = static_cast<float>(MaxWidthUnlocked());
    const auto height = static_cast<float>(MaxHeightUnlocked());
    Math::Point shown(width, height);
    matrix.TransformVector(shown);
    return width - std::fabs(shown.x) > kDownscaleTolerance ||
           height - std::fabs(shown.y) > kDownscaleTolerance;
}

// An image fills the unit square of its own space whatever its pixel size; the transform in force
// gives it its place and size on the page.
Math::Rectangle XObjectImage::GetBoundingBox() const {
    return Math::Rectangle(0.0f, 1.0f, 1.0f, 0.0f);
}

Math::Tetragon XObjectImage::GetCornerTetragon() const {
    return Math::Tetragon(GetBoundingBox());
}

// Only the pictures made for display go. The samples stay, and the next Draw builds the pictures
// from them again.
void XObjectImage::ReleaseCache() {
    std::lock_guard<std::mutex> hold(lock_);
    displayImage_.reset();
    maskDisplayImage_.reset();
}

// ---- Loading

void XObjectImage::DoLoad(PDFObject* object, ResourceContext* context) {
    if (object == nullptr || context == nullptr)
        return;
    PDFObjectResolver& file = context->GetFile();
    PDFObjectStream* stream = object->AsStream(file);
    if (stream == nullptr)
        return;
    // Without a repository the masks that are separate objects are not loaded, and the samples are
    // decoded during the load.
    Repository* repository = Repository::FromContext(context);

    const int32_t filterKind = ImageSamples::FilterKindOf(*stream, file);
    const int32_t width = IntegerEntry(*stream, "Width", file, 0);
    const int32_t height = IntegerEntry(*stream, "Height", file, 0);
    int32_t bits = IntegerEntry(*stream, "BitsPerComponent", file, 1);
    const bool imageMask = BoolEntry(*stream, "ImageMask", file);
    const bool interpolate = BoolEntry(*stream, "Interpolate", file);
    // A stencil mask has one bit per sample whatever the dictionary says.
    if (imageMask)
        bits = 1;

    std::shared_ptr<ColorSpace> space;
    std::unique_ptr<PDFObject> spaceEntry;
    if (PDFObject* entry = stream->GetObject("ColorSpace"); entry != nullptr && !imageMask) {
        // A malformed space (an array too short for its family) counts as none.
        try {
            // The fallback to grey below then applies, so a damaged colour space does not fail the
            // whole load.
            space = context->GetColorSpace(entry);
        } catch (const std::logic_error&) {
            space.reset();
        }
        if (space != nullptr)
            spaceEntry = entry->Clone();
    }
    if (space == nullptr)
        space = ColorSpaceDeviceGray::GetShared();
    // Kept apart because space is moved into the attributes. DoSave compares this pointer with the
    // image's space to learn whether the entry cloned above still describes it.
    std::shared_ptr<ColorSpace> loadedSpace = space;

    int32_t intent = 1;
    if (PDFObject* entry = stream->GetObject("Intent"))
        if (const PDFObjectName* name = entry->AsName(file))
            intent = ImageSamples::IntentOfName(name->GetValue());

    std::vector<Math::Point> decode;
    if (PDFObject* entry = stream->GetObject("Decode"))
        if (const PDFObjectArray* array = entry->AsArray(file))
            decode = ImageSamples::ReadDecodePairs(*array, file);

    std::shared_ptr<XObjectImage> softMask;
    // The cast gives null when the entry names another kind of XObject, such as a form, and the
    // image then loads without a soft mask.
    if (PDFObject* entry = stream->GetObject("SMask"); entry != nullptr && repository != nullptr)
        softMask = std::dynamic_pointer_cast<XObjectImage>(repository->GetXObject(entry));

    std::shared_ptr<XObjectImage> mask;
    const PDFObjectArray* keyArray = nullptr;
    if (PDFObject* entry = stream->GetObject("Mask")) {
        // Mask has two meanings: a reference leads to a separate mask image, while an array
        // written in place lists colour key ranges. An array reached through a reference takes the
        // first path and gives no key.
        if (PDFObjectReference::ClassOf(*entry)) {
            if (repository != nullptr)
                mask = std::dynamic_pointer_cast<XObjectImage>(repository->GetXObject(entry));
        } else if (const PDFObjectArray* array = entry->AsArray(file)) {
            keyArray = array;
        }
    }

    ImageSamples::Attributes attributes{
        width, height, bits, std::move(space), std::move(decode), intent, interpolate, imageMask};
    // A stream of the document's file is decoded when its samples are first asked for; a
    // colour key needs the decoded depth now, and a depth the decoder refuses fails the load.
    std::unique_ptr<LeftSamples> left;
    std::shared_ptr<Image1> image;
    ImageSamples::Outcome outcome{false, kAllRows};
    // The decode can wait only if this number leads back to this very stream in the repository's
    // own file. Otherwise the later lookup would find nothing or decode some other object, so a
    // stream without a number is decoded below.
    const uint32_t number = stream->GetObjectNumber();
    if (repository != nullptr && number != 0 && keyArray == nullptr && IsDecodableDepth(bits) &&
        &file == static_cast<PDFObjectResolver*>(&repository->GetPDFFile()) &&
        repository->GetPDFFile().LoadObjByRef(
            PDFObjectReference(number, stream->GetGeneration())) == stream) {
        left = std::make_unique<LeftSamples>(
            LeftSamples{repository, number, stream->GetGeneration(), std::move(attributes)});
    } else {
        if (repository != nullptr)
            repository->NoteSampleDecode();
        // Runs before any field is touched, so an exception from the decoder leaves the image as
        // it was.
        image = ImageSamples::Decode(*stream, file, std::move(attributes), &outcome);
    }

    // The fields are replaced together under the lock, so other threads see either the old image
    // or the new one, not a mixture of the two.
    std::lock_guard<std::mutex> hold(lock_);
    left_ = std::move(left);
    undecodable_ = outcome.undecoded;
    coveredRows_ = outcome.rows;
    filterKind_ = filterKind;
    // Remembers where the masks' uses were taken, so that DoUnload can give them back to the same
    // repository.
    masksFrom_ = repository;
    softMask_ = std::move(softMask);
    mask_ = std::move(mask);
    image_ = std::move(image);
    displayImage_.reset();
    maskDisplayImage_.reset();
    colorKeyLow_.reset();
    colorKeyHigh_.reset();
    colorKeyArray_.reset();
    colorSpaceEntry_ = std::move(spaceEntry);
    loadedSpace_ = std::move(loadedSpace);
    // A key array rules out the postponed decode, so image_ comes from the decode above and its
    // depth can be used here.
    if (keyArray != nullptr && !imageMask)
        ReadColorKey(*keyArray, file, image_->GetBitsPerComponent());
    // From here on the file holds the same samples, which allows DoUnload to drop them and DoSave
    // to answer with the existing reference.
    modified_ = false;
}

// Turns the raw sample numbers of a colour key into two colours, the low and high end of the
// range. Expects lock_ to be held and image_ to be set.
void XObjectImage::ReadColorKey(const PDFObjectArray& mask, PDFObjectResolver& file, int32_t bits) {
    const std::shared_ptr<ColorSpace>& space = image_->GetColorSpace();
    // A last entry without a partner is ignored: seven numbers make three pairs.
    const size_t pairs = mask.GetCount() / 2;
    if (space == nullptr || pairs == 0)
        return;
    std::vector<float> low;
    std::vector<float> high;
    // The largest raw value, which maps to the top of the component's range. With 8 bits it is
    // 255, so over a range of 0 to 1 a key of 51 becomes 51 / 255 = 0.2. An indexed space is
    // scaled by the space's own maximum instead of by the depth.
    const float scale = space->GetSpaceKind() == ColorSpace::kIndexed
                            ? space->GetMaximum(0)
                            : static_cast<float>((uint32_t{1} << bits) - 1);
    for (size_t i = 0; i < pairs; ++i) {
        const PDFObjectNumber* first = mask.Get(2 * i)->AsNumber(file);
        const PDFObjectNumber* second = mask.Get(2 * i + 1)->AsNumber(file);
        // One entry that is no number voids the whole key, since the members are set only after
        // the loop; no half-read key is left behind.
        if (first == nullptr || second == nullptr)
            return;
        const auto component = static_cast<int32_t>(i);
        const float minimum = image_->RangeMinimum(component);
        const float maximum = image_->RangeMaximum(component);
        const auto unit = [&](const PDFObjectNumber* n) {
            const auto value = static_cast<float>(n->GetReal());
            return scale > 0.0f ? minimum + value / scale * (maximum - minimum) : minimum;
        };
        low.push_back(unit(first));
        high.push_back(unit(second));
    }
    colorKeyLow_ = std::make_shared<Color>(space, low);
    colorKeyHigh_ = std::make_shared<Color>(space, high);
    // The numbers are also kept as written, for DoSave to put back without converting the colours
    // to samples again. They are cloned because the array belongs to the stream being loaded.
    auto copy = mask.Clone();
    colorKeyArray_.reset(static_cast<PDFObjectArray*>(copy.release()));
}

// ---- Saving

bool XObjectImage::CanEncodeLossy() const {
    if (image_ == nullptr || image_->IsImageMask() || image_->GetBitsPerComponent() != 8 ||
        colorKeyArray_ != nullptr)
        return false;
    // Only 8-bit grey and RGB device spaces pass. An image without a space gets -1, which matches
    // neither, and so stays lossless.
    const std::shared_ptr<ColorSpace>& space = image_->GetColorSpace();
    const int32_t kind = space != nullptr ? space->GetSpaceKind() : -1;
    return kind == ColorSpace::kDeviceGray || kind == ColorSpace::kDeviceRgb;
}

// Proposes an encoding for a save without optimisation; Encode still has the last word. With
// keepLossless set, a 64 by 64 RGB image of 8 bits that was read from a JPEG gets DCT, the same
// image read from Flate stays Flate, and one of 63 by 500 gets Flate whatever it was before.
int32_t XObjectImage::ChooseFilter(bool keepLossless) const {
    const bool small = image_->GetWidth() < 64 || image_->GetHeight() < 64;
    const std::shared_ptr<ColorSpace>& space = image_->GetColorSpace();
    const bool indexed = space != nullptr && space->GetSpaceKind() == ColorSpace::kIndexed;
    if (small || image_->GetBitsPerComponent() == 1 || indexed)
        return SFK_FlateDecode;
    if (keepLossless && !IsLossyKind(filterKind_))
        return SFK_FlateDecode;
    return CanEncodeLossy() ? SFK_DCTDecode : SFK_FlateDecode;
}

// Expects lock_ to be held and image_ to be set. The settings group follows the samples: one bit
// goes by the monochrome group, one component by the greyscale group, the rest by the colour
// group.
std::unique_ptr<PDFObjectStream> XObjectImage::Encode(bool& lossy) {
    const ImageOptimizeSettings& settings = OptimizeSettings::GetImageSettings();
    lossy = false;
    if (image_->GetBitsPerComponent() == 1) {
        int32_t kind = filterKind_;
        switch (settings.monochrome.compression) {
            case 0:
                break;
            case 1:
                kind = SFK_ASCII85Decode;
                break;
            case 2:
                kind = SFK_ASCIIHexDecode;
                break;
            case 4:
                kind = SFK_RunLengthDecode;
                break;
            // Value 3, like other values without a case of their own, ends up as Flate.
            default:
                kind = SFK_FlateDecode;
                break;
        }
        // A kind outside the range of known filters, such as that of an image that had none, would
        // not name an encoder.
        if (kind < SFK_ASCIIHexDecode || kind > SFK_JPXDecode)
            kind = SFK_FlateDecode;
        return ImageSamples::MakeStream(image_, kind);
    }
    const bool grey = image_->GetComponentCount() == 1;
    const ImageOptimizeSettings::Group& group = grey ? settings.greyscale : settings.colour;
    int32_t kind = filterKind_;
    int32_t quality = 4;
    int32_t tileSize = 256;
    if (group.compression != 0) {
        // The numbers differ from the monochrome ones above: 1 means JPX here but ASCII85 there,
        // and values other than 1 and 3 give DCT.
        kind = group.compression == 1   ? SFK_JPXDecode
               : group.compression == 3 ? SFK_FlateDecode
                                        : SFK_DCTDecode;
        quality = group.quality;
        tileSize = group.tileSize;
    }
    if (kind < SFK_ASCIIHexDecode || kind > SFK_JPXDecode)
        kind = SFK_FlateDecode;
    // Samples that a lossy encoder would change in meaning (palette indexes, colour keys,
    // masks, spaces the encoder converts) stay lossless.
    if (IsLossyKind(kind) && !CanEncodeLossy())
        kind = SFK_FlateDecode;
    // Tells DoSave that the stream holds 8 bits a component and that the decode ranges are already
    // applied to it.
    lossy = IsLossyKind(kind);
    if (lossy)
        return MakeImageStreamWithQuality(image_, kind, quality, tileSize);
    return ImageSamples::MakeStream(image_, kind);
}

// Records the size at which the image is shown, for DoSave to work out its real resolution. The
// lengths of the transformed unit vectors give that size under rotation too: a = 144, b = 0 and a
// = 0, b = 144 both give 144 across.
void XObjectImage::NotePlacement(const Math::Matrix& ctm) {
    const float across = std::hypot(ctm.a(), ctm.b());
    const float down = std::hypot(ctm.c(), ctm.d());
    // Infinite, undefined or zero sizes are dropped, because DoSave divides by them.
    if (!std::isfinite(across) || !std::isfinite(down) || !(across > 0.0f) || !(down > 0.0f))
        return;
    std::shared_ptr<XObjectImage> mask;
    std::shared_ptr<XObjectImage> softMask;
    {
        // The masks are copied so that this lock is free again before the loop below, which locks
        // this image a second time along with its masks, one after another.
        std::lock_guard<std::mutex> hold(lock_);
        mask = mask_;
        softMask = softMask_;
    }
    // The masks cover the same unit square. Only the image's own masks, each once: a mask's
    // masks are never drawn, and a damaged file may name the image as its own mask.
    std::vector<XObjectImage*> covered{this};
    for (XObjectImage* one : {mask.get(), softMask.get()}) {
        if (one != nullptr && std::find(covered.begin(), covered.end(), one) == covered.end())
            covered.push_back(one);
    }
    for (XObjectImage* image : covered) {
        std::lock_guard<std::mutex> hold(image->lock_);
        // The largest placement wins. An image shown 72 wide on one page and 288 on another is
        // judged at 288, so that downsampling leaves enough pixels for the larger one.
        image->placedAcross_ = std::max(image->placedAcross_, across);
        image->placedDown_ = std::max(image->placedDown_, down);
    }
}

// Decodes what is left, resamples if the optimise settings ask for it, picks between the old
// reference, the kept JPEG bytes and a new encoding, then fills in the dictionary. The lock is
// held while the fields are read and released before colour space and masks are saved.
std::unique_ptr<PDFObject> XObjectImage::DoSave(ResourceContext* context) {
    DecodeLeftSamples();
    std::unique_lock<std::mutex> hold(lock_);
    // Taking the values and zeroing them together means a later save counts only the placements
    // noted after this one.
    const float placedAcross = std::exchange(placedAcross_, 0.0f);
    const float placedDown = std::exchange(placedDown_, 0.0f);
    // Without samples there is nothing to encode, so the object already in the file, if there is
    // one, stands as it is.
    if (image_ == nullptr)
        return HasReference() ? GetReference()->Clone() : nullptr;

    const ImageOptimizeSettings& settings = OptimizeSettings::GetImageSettings();
    const int32_t bits = image_->GetBitsPerComponent();
    const bool monochrome = bits == 1;
    const bool grey = image_->GetComponentCount() == 1;
    const int32_t downsample = monochrome ? settings.monochrome.downsample
                               : grey     ? settings.greyscale.downsample
                                          : settings.colour.downsample;
    const int32_t compression = monochrome ? settings.monochrome.compression
                                : grey     ? settings.greyscale.compression
                                           : settings.colour.compression;
    // Both switches must be on and the group must ask for some change. If not, the image takes one
    // of the two branches without resampling.
    const bool optimised = OptimizeSettings::IsEnabled() && settings.IsSectionEnabled() &&
                           (downsample != 0 || compression != 0);

    if (optimised) {
        const int32_t target = monochrome ? settings.monochrome.targetResolution
                               : grey     ? settings.greyscale.targetResolution
                                          : settings.colour.targetResolution;
        const int32_t above = monochrome ? settings.monochrome.aboveResolution
                              : grey     ? settings.greyscale.aboveResolution
                                         : settings.colour.aboveResolution;
        // The resolution that counts is the one the image is shown at on the page; the
        // image's own (a picture file's header, 96 for an image read from a PDF) only stands
        // in when no placement was noted.
        double xResolution = image_->GetXResolution();
        double yResolution = image_->GetYResolution();
        if (placedAcross > 0.0f && placedDown > 0.0f) {
            // There are 72 units to the inch, so 1200 pixels shown across 288 units are 1200 * 72
            // / 288 = 300 pixels an inch.
            xResolution = image_->GetWidth() * 72.0 / placedAcross;
            yResolution = image_->GetHeight() * 72.0 / placedDown;
        }
        // Only images finer than the threshold are brought down to the target; a coarser one
        // is never scaled up.
        if (downsample != 0 && target < above && target > 0 && xResolution > 0.0 &&
            yResolution > 0.0 && std::max(xResolution, yResolution) > above) {
            const int32_t method = downsample == kDownsampleSubsample ? Image1::kNearest
                                   : downsample == kDownsampleBicubic ? Image1::kBicubic
                                                                      : Image1::kAreaAverage;
            // Pixels at the target resolution over the same extent; the tolerance keeps an
            // extent of whole pixels from losing one to rounding.
            const auto size = [target](int32_t pixels, double resolution) {
                // At 300 pixels an inch and a target of 150, 1200 pixels become 600. The clamp
                // keeps at least one pixel and leaves a side alone that is already coarser than
                // the target: at 100 an inch the factor would be 1.5, but the side keeps its
                // pixels.
                const double scaled = std::floor(pixels * (target / resolution) + 1e-6);
                return static_cast<int32_t>(std::clamp(scaled, 1.0, static_cast<double>(pixels)));
            };
            if (auto resampled = Image1::ResampleToSize(
                    image_, size(image_->GetWidth(), xResolution),
                    size(image_->GetHeight(), yResolution), static_cast<float>(target),
                    static_cast<float>(target), method)) {
                image_ = std::move(resampled);
                // The cached picture and the JPEG bytes both show the samples before resampling
                // and must not outlive them.
                displayImage_.reset();
                sourceData_.clear();
            }
        }
    } else if (HasReference() && !modified_) {
        // Unchanged samples with an object in the file usually end in the existing reference; the
        // steps below only look for reasons to write more.
        PDFObjectReference reference(GetReference()->GetObjectNumber(),
                                     GetReference()->GetGeneration());
        PDFObjectStream* stream =
            context != nullptr ? reference.AsStream(context->GetFile()) : nullptr;
        if (stream == nullptr)
            return GetReference()->Clone();
        const MetadataOptimizeSettings& metadata = OptimizeSettings::GetMetadataSettings();
        // The metadata can be removed without touching the samples. The object has to be marked as
        // changed, or the shortened stream would not count as an edit.
        if (metadata.IsEnabled() && metadata.GetRemoveImages() && stream->RemoveMetadata())
            context->MarkObjectChanged(GetReference()->GetObjectNumber());
        // A stream whose data is not held decoded still has its encoded bytes, so the reference is
        // enough. Only decoded data goes on to be encoded.
        if (stream->GetDataState() != StreamDataState::Decoded || stream->GetData() == nullptr)
            return GetReference()->Clone();
        filterKind_ = ChooseFilter(true);
    } else {
        // Changed or new samples keep the kind of encoding they had: lossless ones (a PNG, a
        // screenshot, a Flate image edited) never go through a lossy encoder on their own.
        filterKind_ = ChooseFilter(true);
    }

    // A JPEG's own bytes, unless the save asks for an encoding of its own: decoding and encoding
    // again would only lose more of the picture.
    bool lossy = false;
    // An optimised save skips the original bytes, since the settings may ask for another size,
    // filter or quality.
    std::unique_ptr<PDFObjectStream> stream = optimised ? nullptr : SourceStream();
    // The file's JPEG shows its samples through the image's own decode ranges.
    const bool sourced = stream != nullptr;
    if (sourced) {
        filterKind_ = SFK_DCTDecode;
        // As any JPEG: 8 bits a component.
        lossy = true;
    } else {
        stream = Encode(lossy);
    }
    if (stream == nullptr)
        return nullptr;
    if (stream->GetDataState() == StreamDataState::Decrypted && stream->GetData() != nullptr)
        filterKind_ = ImageSamples::FilterKindOf(*stream, context->GetFile());
    stream->SetReleasable(false);

    // What the dictionary needs from the fields is copied from here on, because the lock is
    // released below while other threads may go on changing the image.
    std::shared_ptr<XObjectImage> mask = mask_;
    std::shared_ptr<XObjectImage> softMask = softMask_;
    const bool imageMask = image_->IsImageMask();
    stream->SetObject("Type", PDFObjectName("XObject"));
    stream->SetObject("Subtype", PDFObjectName("Image"));
    stream->SetObject("Width", PDFObjectInt(image_->GetWidth()));
    stream->SetObject("Height", PDFObjectInt(image_->GetHeight()));
    stream->SetObject("ImageMask", PDFObjectBool(imageMask));
    const std::shared_ptr<ColorSpace> space = image_->GetColorSpace();
    const std::vector<Math::Point> decode = image_->GetDecodeRanges();
    const int32_t intent = image_->GetRenderingIntent();
    const bool interpolate = image_->GetInterpolate();
    std::unique_ptr<PDFObject> colorKey =
        colorKeyArray_ != nullptr ? colorKeyArray_->Clone() : nullptr;
    // The entry as it was loaded is good only while the image still has the space it was loaded
    // with. After SetImage with another space it would describe the wrong colours.
    std::unique_ptr<PDFObject> spaceEntry =
        colorSpaceEntry_ != nullptr && space == loadedSpace_ ? colorSpaceEntry_->Clone() : nullptr;
    // The masks save themselves under their own locks.
    hold.unlock();
    // A stencil mask takes no ColorSpace, BitsPerComponent or Mask entry: it has one bit per
    // sample and is painted in the current colour.
    if (!imageMask) {
        if (space != nullptr) {
            // Null means the space has no object of its own to write, and the entry kept from the
            // load takes its place.
            std::unique_ptr<PDFObject> saved = space->Save(context);
            if (saved != nullptr) {
                RegisterSaved(context, space, saved.get());
                stream->SetObject("ColorSpace", *saved);
            } else if (spaceEntry != nullptr) {
                stream->SetObject("ColorSpace", *spaceEntry);
            }
        }
        // An image that is no mask needs a colour space to be read at all; without one its
        // single component is grey, as it loads.
        if (stream->GetObject("ColorSpace") == nullptr)
            stream->SetObject("ColorSpace", PDFObjectName("DeviceGray"));
        stream->SetObject("BitsPerComponent", PDFObjectInt(lossy ? 8 : bits));
        // A mask image goes before a colour key, as both would use the same entry. An image that
        // is its own mask is left out, since saving it would lead back into this method without
        // end.
        if (mask != nullptr && mask.get() != this) {
            std::unique_ptr<PDFObject> saved = mask->Save(context);
            if (saved != nullptr) {
                RegisterSaved(context, mask, saved.get());
                stream->SetObject("Mask", *saved);
            }
        } else if (colorKey != nullptr) {
            stream->SetObject("Mask", *colorKey);
        }
    }
    stream->SetObject("Intent", PDFObjectName(ImageSamples::NameOfIntent(intent)));
    if (softMask != nullptr && softMask.get() != this) {
        std::unique_ptr<PDFObject> saved = softMask->Save(context);
        if (saved != nullptr) {
            RegisterSaved(context, softMask, saved.get());
            stream->SetObject("SMask", *saved);
        }
    }
    stream->SetObject("Interpolate", PDFObjectBool(interpolate));
    // A lossy encoder wrote the samples through their decode ranges already.
    if (!decode.empty() && (!lossy || sourced))
        stream->SetObject("Decode", *ImageSamples::DecodeArray(decode));

    // Without a context there is no document to add the object to, so the caller receives the
    // stream itself instead of a reference.
    if (context == nullptr)
        return stream;
    std::shared_ptr<PDFObjectReference> reference =
        context->AddIndirectObject(std::shared_ptr<PDFObject>(std::move(stream)));
    return reference != nullptr ? reference->Clone() : nullptr;
}

void XObjectImage::DoUnload() {
    std::shared_ptr<XObjectImage> mask;
    std::shared_ptr<XObjectImage> softMask;
    Repository* masksFrom = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Modified samples exist only in memory and survive the unload with their masks.
        // Unmodified ones can be loaded again, and dropping left_ also makes a running decode
        // discard its result.
        if (!modified_) {
            image_.reset();
            left_.reset();
            undecodable_ = false;
            coveredRows_ = kAllRows;
            mask = std::move(mask_);
            softMask = std::move(softMask_);
            masksFrom = masksFrom_;
            // Cleared so that a second unload does not give the same uses back twice.
            masksFrom_ = nullptr;
        }
        displayImage_.reset();
        maskDisplayImage_.reset();
    }
    // The masks' uses taken by the load go back, outside the lock: their samples go with the
    // image's unless other images use them.
    if (masksFrom != nullptr) {
        masksFrom->ReleaseUse(mask);
        masksFrom->ReleaseUse(softMask);
    }
}

// ---- Drawing

void XObjectImage::Draw(DrawContext* context, const GraphicsParameters& params,
                        const std::atomic<bool>& cancel) {
    if (context == nullptr || context->surface == nullptr || cancel.load(std::memory_order_relaxed))
        return;
    DecodeLeftSamples();
    std::shared_ptr<XObjectImage> maskSource;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // A soft mask takes the place of the stencil mask when an image has both.
        maskSource = softMask_ != nullptr ? softMask_ : mask_;
        if (undecodable_ && context->incomplete != nullptr)
            context->incomplete->store(true);
    }
    // An image that names itself as its mask is painted without one.
    if (maskSource.get() == this)
        maskSource.reset();
    // The mask's samples are read under its own lock, before this image's is taken.
    std::shared_ptr<Image1> maskImage =
        maskSource != nullptr ? maskSource->GetDecodedImage() : nullptr;
    const Math::Matrix pixelMatrix = [&] {
        std::lock_guard<std::mutex> hold(lock_);
        // The identity only fills the gap here; the same test under the lock further down ends the
        // draw.
        if (!ImageSamples::HasSamples(image_))
            return Math::Matrix();
        // Maps pixels, counted down from the top left, into the unit square, whose y axis points
        // up. For 200 by 100 pixels, (0, 0) goes to (0, 1) and (200, 100) to (1, 0); the surface
        // transform then leads on to the device.
        return Math::Matrix::MatrixFromCoefficients(
                   1.0f / static_cast<float>(image_->GetWidth()), 0.0f, 0.0f,
                   -1.0f / static_cast<float>(image_->GetHeight()), 0.0f, 1.0f) *
               context->surface->GetTransform();
    }();
    // Called between the two locked sections, since it takes lock_ itself.
    const bool downscaled = IsDownscaled(pixelMatrix);

    std::lock_guard<std::mutex> hold(lock_);
    // Tested again because the samples may have been unloaded while the lock was free.
    if (!ImageSamples::HasSamples(image_))
        return;
    Graphics::Surface& surface = *context->surface;
    std::shared_ptr<Graphics::CairoImageAttributes> attributes;
    // The old transform is not put back at the end of this method, so a caller that goes on
    // drawing needs its own saved state.
    surface.Transform() = pixelMatrix;
    surface.SetHighQualityInterpolation(downscaled);
    if (image_->IsImageMask()) {
        surface.SetAntialiasing(false);
        attributes = std::make_shared<Graphics::CairoImageAttributes>();
        // Black samples take the paint colour and white ones become fully transparent, so the page
        // shows through wherever the stencil does not paint.
        attributes->SetRemapTable({{0xFF000000u, ImageSamples::PaintColor(*context, params)},
                                   {0xFFFFFFFFu, 0x00FFFFFFu}});
    } else {
        surface.SetAntialiasing(true);
        if (colorKeyLow_ != nullptr && colorKeyHigh_ != nullptr) {
            const int32_t intent = image_->GetRenderingIntent();
            // The key is compared in RGB, the form the display picture is painted in, so both ends
            // are converted with the image's own rendering intent first.
            const auto [low, high] =
                ImageSamples::KeyRange(colorKeyLow_->ToRGB(intent), colorKeyHigh_->ToRGB(intent));
            attributes = std::make_shared<Graphics::CairoImageAttributes>();
            attributes->SetColorKey(low, high);
        }
    }
    // Built at the first draw and reused until the samples change or ReleaseCache or an unload
    // drops it.
    if (displayImage_ == nullptr)
        displayImage_ = ImageToGraphicsImage(image_);
    // When the mask has no samples its picture stays null and the image is painted without a mask.
    if (maskDisplayImage_ == nullptr && ImageSamples::HasSamples(maskImage))
        maskDisplayImage_ = ImageToGraphicsImage(maskImage);
    // Rows the data did not reach are left unpainted, not drawn as zero samples.
    ImageSamples::PaintCoveredRows(
        surface, image_->GetWidth(), image_->GetHeight(), coveredRows_,
        [&] { ImageSamples::Paint(surface, displayImage_, maskDisplayImage_, attributes); });
}

}  // namespace Core
