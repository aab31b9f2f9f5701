/*
 * Decides whether a picture's stored JPEG bytes can be passed on unchanged, and names the picture
 * type for one that is drawn. Both answers start from PlainImage, because a clip or a soft mask is
 * not part of the stored samples and would be lost. GetEncodedData then adds tests on colour and
 * on the stored stream.
 */
#include "convert/preprocessing/image_data_source.h"

#include <cstdint>
#include <memory>

#include "convert/preprocessing/element_queries.h"
#include "engine/document/model/document.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/objects/pdf_object_stream.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Converter::Preprocessing {

namespace {

// The image the element draws by name, when it is an image XObject without soft mask and the
// element is not clipped.
std::shared_ptr<Core::XObjectImage> PlainImage(const Core::GraphicsObject& element) {
    const auto* raster = dynamic_cast<const Core::RasterImage*>(&element);
    if (raster == nullptr || IsClipped(element))
        return nullptr;
    // The cast also gives null for a raster element that draws a form or has no XObject.
    auto image = std::dynamic_pointer_cast<Core::XObjectImage>(raster->GetXObject());
    if (image == nullptr || image->GetSoftMask() != nullptr)
        return nullptr;
    return image;
}

}  // namespace

ImageDataSource::EncodedData ImageDataSource::GetEncodedData(
    const Core::GraphicsObject& element) const {
    const std::shared_ptr<Core::XObjectImage> image = PlainImage(element);
    if (image == nullptr || document_ == nullptr)
        return {};
    const std::shared_ptr<Core::Image1> decoded = image->GetDecodedImage();
    // A reader of the bare JPEG knows nothing of the PDF's decode ranges or colour space, so
    // either would change the colours shown.
    if (decoded == nullptr || decoded->GetColorSpace() == nullptr ||
        decoded->GetColorSpace()->GetSpaceKind() != Core::ColorSpace::kDeviceRgb ||
        !decoded->GetDecodeRanges().empty())
        return {};
    const Core::PDFObjectReference* reference = image->GetReference();
    if (reference == nullptr)
        return {};
    Core::PDFObjectStream* stream = document_->GetFile().Load_Decrypt_Stream(*reference);
    // The size is handed out as int32_t, so a larger one is refused before the cast could change
    // it.
    if (stream == nullptr || stream->GetFilterKind() != Core::SFK_DCTDecode ||
        stream->GetData() == nullptr || stream->GetDataSize() == 0 ||
        stream->GetDataSize() > static_cast<uint32_t>(INT32_MAX))
        return {};
    return {stream->GetData(), static_cast<int32_t>(stream->GetDataSize())};
}

std::u16string ImageDataSource::GetPreferredType(const Core::GraphicsObject& element) {
    const std::shared_ptr<Core::XObjectImage> image = PlainImage(element);
    if (image == nullptr || image->GetReference() == nullptr)
        return u"png";
    // The filter the samples were stored with.
    const int32_t filter = image->GetFilterKind();
    // This is looser than GetEncodedData: a DCT image in another colour space yields no bytes
    // there but is still "jpeg" here.
    if (filter == Core::SFK_JBIG2Decode || filter == Core::SFK_DCTDecode ||
        filter == Core::SFK_JPXDecode)
        return u"jpeg";
    return u"png";
}

}  // namespace Converter::Preprocessing
