/*
 * Finds the images that were moved, removed or added between the two pages of a pair and turns
 * each finding into a mark. The images of both pages are first listed under their content locks,
 * then every decodable A image looks for B images with the same kind, size and samples. A match in
 * the same place drops out of the B list unreported, a match elsewhere is a replacement, and no
 * match is a deletion. What is left in the B list at the end counts as inserted, so an entry must
 * leave that list as soon as it is matched.
 */
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/analysis/compare/compare_documents.h"
#include "engine/analysis/element_match/element_equality.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/images/image1.h"

namespace Core {

// One image of a page as drawn: its element (borrowed from the page content), and once loaded
// its decoded raster with a share of the raster's samples, which nothing writes while the
// comparison runs.
struct CompareDocuments::ImageEntry {
    GraphicsObject* element = nullptr;
    std::shared_ptr<Image1> raster;
    std::shared_ptr<uint8_t[]> pixels;
    // Length of the samples in bytes, and -1 until LoadImagePixels has succeeded.
    int64_t size = -1;
};

namespace {

std::shared_ptr<Image1> DecodedRaster(const GraphicsObject& element) {
    if (element.GetType() == PageElement::kInlineImage)
        return static_cast<const InlineImage&>(element).GetImage();
    // An element that is not inline is cast to RasterImage unchecked, so callers may pass these
    // two kinds alone.
    const auto& object = static_cast<const RasterImage&>(element).GetXObject();
    // The cast gives null for a missing XObject as well as for one of another kind, and both end
    // as "no raster".
    if (const auto* image = dynamic_cast<const XObjectImage*>(object.get()))
        return image->GetDecodedImage();
    return nullptr;
}

}  // namespace

void CompareDocuments::CollectImages(PageElement& element, ImageList& list) {
    std::vector<GraphicsObject*> placed;
    Page::CollectImages(element, placed);
    for (GraphicsObject* object : placed) {
        // Forms and PostScript objects have no pixels of their own to compare.
        if (object->GetType() == PageElement::kRasterImage) {
            // A raster element without an XObject stays in the list; it fails later, when its
            // pixels are loaded.
            const auto& xObject = static_cast<RasterImage&>(*object).GetXObject();
            if (xObject != nullptr && xObject->GetSubtype() != XObject::kImage)
                continue;
        }
        list.push_back({object, nullptr, nullptr, -1});
    }
}

// Fills the entry for comparison. A false result means that there are no usable samples, and
// raster and size then keep their earlier values.
bool CompareDocuments::LoadImagePixels(ImageEntry& entry) {
    std::shared_ptr<Image1> raster = DecodedRaster(*entry.element);
    if (raster == nullptr)
        return false;
    // The size the geometry asks for, in 64 bits; an image past the limit has no samples.
    const int64_t size =
        Image1::ComputeDataSize(raster->GetWidth(), raster->GetHeight(),
                                raster->GetComponentCount(), raster->GetBitsPerComponent());
    // Refusing a raster that holds fewer bytes than its geometry needs keeps the later memcmp
    // inside the buffer.
    if (size <= 0 || raster->GetDataSize() < size)
        return false;
    try {
        entry.pixels = raster->GetSharedData(Image1::kRead);
    } catch (const std::bad_alloc&) {
        // Running out of memory for one image counts as undecodable and does not end the whole
        // comparison.
        return false;
    }
    if (entry.pixels == nullptr)
        return false;
    entry.raster = std::move(raster);
    entry.size = size;
    return true;
}

// The element kinds must agree too, so an inline image does not pair with an XObject of the same
// pixels. Entries not loaded yet are decoded just for the check, before their samples are asked
// for.
bool CompareDocuments::HaveSameImageSize(const ImageEntry& a, const ImageEntry& b) {
    if (a.element->GetType() != b.element->GetType())
        return false;
    const std::shared_ptr<Image1> rasterA =
        a.raster != nullptr ? a.raster : DecodedRaster(*a.element);
    const std::shared_ptr<Image1> rasterB =
        b.raster != nullptr ? b.raster : DecodedRaster(*b.element);
    return rasterA != nullptr && rasterB != nullptr && rasterA->GetWidth() == rasterB->GetWidth() &&
           rasterA->GetHeight() == rasterB->GetHeight();
}

void CompareDocuments::ComparePageImages() {
    ImageList listA;
    ImageList listB;
    {
        std::lock_guard lock(pageA_->GetContentLock());
        CollectImages(pageA_->GetContent(), listA);
    }
    {
        std::lock_guard lock(pageB_->GetContentLock());
        CollectImages(pageB_->GetContent(), listB);
    }
    for (ImageEntry& a : listA) {
        // An A image that cannot be decoded gets no mark.
        if (!LoadImagePixels(a))
            continue;
        auto candidate = listB.end();
        bool unchanged = false;
        for (auto b = listB.begin(); b != listB.end(); ++b) {
            if (!HaveSameImageSize(a, *b))
                continue;
            // B samples are loaded on first need and kept for the following A images. A B image
            // that fails to load stays in the list and ends as inserted.
            if (b->pixels == nullptr && !LoadImagePixels(*b))
                continue;
            // The lengths are compared first, since memcmp reads a.size bytes from both buffers.
            if (a.size != b->size ||
                std::memcmp(a.pixels.get(), b->pixels.get(), static_cast<size_t>(a.size)) != 0) {
                continue;
            }
            if (IsSameImagePlacement(*a.element, *b->element)) {
                listB.erase(b);
                unchanged = true;
                break;
            }
            // The search goes on after a match elsewhere, because a later one may be in the same
            // place; failing that, the last match is taken.
            candidate = b;
        }
        if (unchanged)
            continue;
        if (candidate != listB.end()) {
            ReportImage(*candidate, kReplace);
            // Erased after it is reported, as the entry is gone from then on.
            listB.erase(candidate);
        } else {
            ReportImage(a, kDelete);
        }
    }
    for (const ImageEntry& b : listB)
        ReportImage(b, kInsert);
}

// The corners are those of the element itself, so a deletion is drawn on page B at the place the
// image had on page A.
void CompareDocuments::ReportImage(const ImageEntry& entry, MarkKind kind) {
    Mark mark = MakeMark(kind);
    const Math::Tetragon corners = entry.element->GetCornerTetragon();
    mark.quads = {corners};
    mark.rectangle = corners.GetBoundingRectangle();
    AddMark(kind, std::move(mark));
}

}  // namespace Core
