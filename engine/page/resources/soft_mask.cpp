/*
 * Reads a mask dictionary into the mask's fields, writes those fields back as a new dictionary,
 * and copies a mask for another placement. Load goes entry by entry, and an absent entry keeps the
 * value the field had. Rendering and drawing do nothing here and are left to derived masks.
 */
#include "engine/page/resources/soft_mask.h"

#include "engine/page/resources/repository.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

SoftMask::~SoftMask() = default;

std::shared_ptr<SoftMask> SoftMask::PlacedAt(const Math::Matrix& placement) const {
    // The base is copied through a class of its own, its copy constructor being protected.
    struct Copy final : SoftMask {
        explicit Copy(const SoftMask& mask) : SoftMask(mask) {}
    };
    // The copy is memberwise: group, backdrop, transfer function and TR entry stay shared with
    // this mask, so a change inside one of them shows in both.
    std::shared_ptr<SoftMask> copy = std::make_shared<Copy>(*this);
    copy->matrix = placement;
    // Only the copy lets go of the image, which belongs to the old placement; this mask keeps its
    // own.
    copy->maskImage.reset();
    return copy;
}

void SoftMask::Load(PDFObject* object, ResourceContext* context) {
    if (object == nullptr || context == nullptr)
        return;
    PDFObjectResolver& file = context->GetFile();
    PDFObjectDictionary* dictionary = object->As<PDFObjectDictionary>(file);
    if (dictionary == nullptr)
        return;
    if (PDFObject* subtype = dictionary->GetObject("S")) {
        // A name other than "Luminosity" selects Alpha, while a value that is no name leaves the
        // flag unchanged.
        if (const PDFObjectName* name = subtype->AsName(file))
            luminosity = name->GetValue() == "Luminosity";
    }
    if (PDFObject* form = dictionary->GetObject("G")) {
        if (auto* repository = Repository::FromContext(context))
            group = repository->GetXObject(form);
    }
    if (PDFObject* colour = dictionary->GetObject("BC"))
        backdrop = Color::FromPDFArray(colour, file);
    if (PDFObject* function = dictionary->GetObject("TR")) {
        // When no function comes back, the stored entry is cleared too, so a TR from an earlier
        // load is not written for a mask without a function.
        transfer = Function::Create(function, file);
        // Kept as found (a reference, or a dictionary), so that a mask written anew keeps it.
        transferEntry =
            transfer != nullptr ? std::shared_ptr<PDFObject>(function->Clone()) : nullptr;
    }
}

std::unique_ptr<PDFObject> SoftMask::ToPDF(ResourceContext* context) {
    if (group == nullptr)
        return nullptr;
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    dictionary->SetObject("Type", std::make_unique<PDFObjectName>("Mask"));
    if (std::unique_ptr<PDFObject> form = group->Save(context))
        dictionary->SetObject("G", std::move(form));
    dictionary->SetObject("S",
                          std::make_unique<PDFObjectName>(luminosity ? "Luminosity" : "Alpha"));
    if (backdrop != nullptr)
        dictionary->SetObject("BC", backdrop->ToPDFArray());
    if (transfer != nullptr && transferEntry != nullptr)
        dictionary->SetObject("TR", *transferEntry);
    if (context == nullptr)
        return dictionary->Clone();
    // Each call adds another object to the file: saving the same mask twice gives two dictionaries
    // with two references.
    return context->AddIndirectObject(std::move(dictionary))->Clone();
}

void SoftMask::RenderMask(DrawContext*, const GraphicsParameters&) {}

void SoftMask::Draw(DrawContext*, GraphicsObject&, const GraphicsParameters&,
                    const std::atomic<bool>&) {}

}  // namespace Core
