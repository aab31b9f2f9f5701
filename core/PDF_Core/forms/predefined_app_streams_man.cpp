/*
 * Supplies the built-in pictures for notes, stamps and the signature logo as form XObjects of the
 * document. Each getter names a slot, Form builds the form of that slot on first use and keeps it,
 * and Element wraps it for painting. The slots are read and filled under the mutex, so two threads
 * cannot add the same picture twice.
 */
#include "forms/predefined_app_streams_man.h"

#include <cstdlib>
#include <cstring>

#include "codecs/flate_filter.h"
#include "codecs/malloc_buffer.h"
#include "elements/graphics_parameters.h"
#include "elements/raster_image.h"
#include "elements/x_object_form.h"
#include "forms/annotation_pictures.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "resources/repository.h"

namespace Core {

namespace {

const AnnotationPicture& PictureOf(size_t slot) {
    if (slot == 0)
        return NoteIcon();
    if (slot == 1)
        return NoteDownIcon();
    // Tested before the stamps, because every slot that reaches the last line is taken for a stamp
    // number.
    if (slot == PredefinedAppStreamsMan::kLogoSlot)
        return SignatureLogo();
    return StandardStamp(static_cast<int32_t>(slot - 2));
}

// Each call makes a new RasterImage, while the form inside is the one kept in the slot and shared
// by all of them.
std::shared_ptr<RasterImage> Element(std::shared_ptr<XObjectForm> form) {
    if (form == nullptr)
        return nullptr;
    return std::make_shared<RasterImage>(std::string(), std::move(form), GraphicsParameters());
}

}  // namespace

PredefinedAppStreamsMan::PredefinedAppStreamsMan(Repository* repository)
    : repository_(repository) {}

PredefinedAppStreamsMan::~PredefinedAppStreamsMan() = default;

std::shared_ptr<XObjectForm> PredefinedAppStreamsMan::Form(size_t slot) {
    std::lock_guard lock(mutex_);
    // Without a repository no form can be built, so the empty slot is returned as null.
    if (forms_[slot] != nullptr || repository_ == nullptr)
        return forms_[slot];
    const AnnotationPicture& picture = PictureOf(slot);
    MallocBuffer content;
    // The logo is held as it is drawn; the other pictures are compressed.
    if (slot == kLogoSlot) {
        content.Append(picture.stream, picture.length);
    } else if (CFlate_Filter inflater; !inflater.DecodeMemory(
                   std::span<const uint8_t>(picture.stream, picture.length), content)) {
        // The slot stays empty, so the next call tries again.
        return nullptr;
    }
    // The stream becomes an object of the document, which the form saves as its reference: it
    // is written only where an annotation shows it.
    auto stream = std::make_shared<PDFObjectStream>();
    // The stream gets its own copy, since content lives only until this function returns.
    auto* data = static_cast<uint8_t*>(std::malloc(content.Size()));
    if (data == nullptr)
        throw std::bad_alloc();
    std::memcpy(data, content.Data(), content.Size());
    stream->SetData(data, static_cast<uint32_t>(content.Size()));
    // The bytes are already inflated and no Filter entry is set, so they have to count as decoded.
    stream->SetDataState(StreamDataState::Decoded);
    stream->SetReleasable(false);
    // The entries are set before the stream is moved into the file, as the local pointer is empty
    // after that and the form loads through the reference.
    stream->SetObject("Type", PDFObjectName("XObject"));
    stream->SetObject("Subtype", PDFObjectName("Form"));
    stream->SetObject("BBox", PDFObjectArray(picture.box));
    const std::shared_ptr<PDFObjectReference> reference =
        repository_->GetPDFFile().AddIndirectObject(std::move(stream));
    auto form = std::make_shared<XObjectForm>();
    PDFObjectReference own(reference->GetObjectNumber(), reference->GetGeneration());
    form->Load(&own, repository_);
    forms_[slot] = std::move(form);
    return forms_[slot];
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetNoteAppearance() {
    return Element(Form(0));
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetNoteDownAppearance() {
    return Element(Form(1));
}

// Stamps start at slot 2, after the two note pictures: index 0 uses slot 2, and PictureOf
// subtracts the 2 again. The range check keeps an index from reaching another picture's slot.
std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetStampAppearance(int32_t index) {
    if (index < 0 || index >= kStandardStamps)
        return nullptr;
    return Element(Form(2 + static_cast<size_t>(index)));
}

std::shared_ptr<RasterImage> PredefinedAppStreamsMan::GetSignatureLogo() {
    return Element(Form(kLogoSlot));
}

}  // namespace Core
