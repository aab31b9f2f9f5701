/*
 * Builds and paints a sticky note on a page. The constructor needs a page view, an engine document
 * and a page, and throws when one is lacking. Draw picks the appearance state by selection, tries
 * the annotation's own appearance and falls back to a folded sheet drawn from fixed coordinates.
 * The popup callout is painted last in either case.
 */
#include "app/annotations/gui_text_annotation.h"

#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_view.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/forms/markup_annotation.h"
#include "engine/render/graphics/pen.h"
#include "engine/render/graphics/surface.h"

namespace {

constexpr const char* kConstructor = "GUITextAnnotation::GUITextAnnotation";

// The message carries the line passed in, because __LINE__ used inside this function would name
// the same place for each missing part.
[[noreturn]] void Missing(const char* what, int line) {
    throw Core::CAnnotations_Exception(GUITextAnnotation::kMissingPartCode,
                                       std::string(what) + "\nFunction: " + kConstructor +
                                           "\nFile: " + __FILE__ +
                                           "\nLine: " + std::to_string(line));
}

}  // namespace

GUITextAnnotation::GUITextAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation,
                                     std::shared_ptr<PageView> pageView, BaseDocumentView* view)
    : GUIMarkupAnnotation(std::move(annotation), view) {
    pageView_ = std::move(pageView);
    // Tests the member, since the parameter has just been moved from.
    if (pageView_ == nullptr)
        Missing("Page view is missing", __LINE__);
    // A null view ends in the missing-document exception, as there is nothing to ask for the
    // document.
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (document == nullptr)
        Missing("Doc is missing", __LINE__);
    const int32_t index = pageView_->PageIndex();
    // The range is tested before GetPage is called, so an index of -1 or one past the last page
    // becomes the missing-page exception.
    page_ = index >= 0 && index < document->GetPageCount() ? document->GetPage(index) : nullptr;
    if (page_ == nullptr)
        Missing("Page is missing", __LINE__);
}

GUITextAnnotation::~GUITextAnnotation() = default;

void GUITextAnnotation::DrawNotePicture(Graphics::Surface& surface,
                                        const Math::Rectangle& destination, bool selected) {
    Math::Rectangle box = destination;
    box.Normalize();
    const float width = box.right - box.left;
    const float height = box.top - box.bottom;
    // Written as a negated comparison so that a NaN size returns here as well as a zero one.
    if (!(width > 0.0f) || !(height > 0.0f))
        return;
    // The picture's units (32 x 32, y down) onto the destination.
    const float sx = width / 32.0f;
    const float sy = height / 32.0f;
    // After Normalize, bottom holds the smaller y, which is the upper edge in view pixels. For a
    // 64 x 64 box with its smallest corner at (100, 200) the scale is 2, and unit (3, 2) lands on
    // (106, 204).
    const auto at = [&](float x, float y) {
        return Math::Point(box.left + x * sx, box.bottom + y * sy);
    };
    const Math::Matrix identity;
    surface.SaveState();
    // The points from at() are view pixels already, so the surface's transform is set aside until
    // RestoreState.
    surface.Transform() = identity;
    surface.ApplyTransform();
    // The sheet with its top-right corner folded, the fold and four lines of writing.
    const uint32_t paper = selected ? 0xFFFFF4B8u : 0xFFFFE35Au;
    const uint32_t edge = selected ? 0xFF8A6D00u : 0xFF6B5300u;
    const Math::Point sheet[] = {at(3, 2), at(23, 2), at(29, 8), at(29, 30), at(3, 30)};
    surface.FillPolygon(sheet, surface.CreateBrush(paper), identity);
    // The pen grows with the horizontal scale but stays at least one pixel wide: a box 64 wide
    // gives 2, one 16 wide gives 1 instead of 0.5.
    const Graphics::PenPtr pen = surface.CreatePen(edge, std::max(1.0f, sx));
    surface.DrawPolygon(sheet, pen, identity);
    const Math::Point fold[] = {at(23, 2), at(23, 8), at(29, 8)};
    surface.FillPolygon(fold, surface.CreateBrush(selected ? 0xFFE8D070u : 0xFFD9B830u), identity);
    surface.DrawPolygon(fold, pen, identity);
    const Graphics::PenPtr lines = surface.CreatePen(edge, std::max(1.0f, sx * 0.75f));
    for (float y : {12.0f, 17.0f, 22.0f, 27.0f})
        surface.DrawLine(at(7, y), at(y == 12.0f ? 19.0f : 25.0f, y), lines, identity);
    surface.RestoreState();
}

void GUITextAnnotation::Draw(Graphics::Surface& surface) {
    if (page_ == nullptr || annotation_ == nullptr)
        return;
    // The state has to be chosen before DrawAppearance runs: 2 is the down state, 0 the normal
    // one.
    annotation_->SetAppearanceMode(IsSelected() ? 2 : 0);
    if (!DrawAppearance(surface))
        DrawNotePicture(surface, GetDeviceRect(), IsSelected());
    DrawPopupCallout(surface);
}

// The point half way between the two corners: (10, 20) and (30, 60) give (20, 40). The other two
// points play no part.
POINT GUITextAnnotation::GetCalloutAnchor(const POINT& a1, const POINT& a2, const POINT&,
                                          const POINT&) const {
    return POINT{Middle(a1.x, a2.x), Middle(a1.y, a2.y)};
}
