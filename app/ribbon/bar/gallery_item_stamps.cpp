/*
 * Draws three sorts of stamp entries: a fixed picture, a predefined stamp of the active document,
 * and the first page of a user's stamp document. The last two paint through the Cairo context
 * beneath the device context, scaled to fit the item less its inset and centred there. They look
 * up their content at paint time and return early when something is lacking, which leaves just the
 * background drawn first. A user stamp's record is shared, so its fields are read under its lock.
 */
#include "app/ribbon/bar/gallery_item_stamps.h"

#include <algorithm>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "app/commands/actions/action_helpers.h"
#include "app/shell/ui_images/command_images.h"
#include "app/view/document_views/document_view.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr float kInset = 10.0f;

wxString ToWx(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

// The Cairo context under a device context; null where the toolkit gives none.
cairo_t* CairoOf(wxDC& dc) {
    // The context still belongs to the device context, so callers must not destroy it. The cast
    // holds only where wxGraphicsContext is built on Cairo, as it is under GTK.
    wxGraphicsContext* context = dc.GetGraphicsContext();
    return context != nullptr ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
}

struct PixelBox {
    float left;
    float top;
    float width;
    float height;
};

// The item rectangle less the inset on every side.
PixelBox Inner(const wxRect& rectangle) {
    // An item 120 by 60 leaves 100 by 40. One narrower than twice the inset gives 0 instead of a
    // negative width, which the callers take as nothing to draw.
    return {static_cast<float>(rectangle.x) + kInset, static_cast<float>(rectangle.y) + kInset,
            std::max(0.0f, static_cast<float>(rectangle.width) - 2.0f * kInset),
            std::max(0.0f, static_cast<float>(rectangle.height) - 2.0f * kInset)};
}

}  // namespace

GalleryItemCustomIcon::GalleryItemCustomIcon(const wxString& caption, uint32_t id, uint32_t imageId)
    : GalleryItem(Kind::Stamp, id, caption), imageId_(imageId) {
    tooltip = caption;
}

wxBitmap GalleryItemCustomIcon::CreatePicture(uint32_t imageId) {
    wxBitmap picture(kPictureWidth, kPictureHeight, 32);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // A stamp's frame with a plus sign: blue for the custom, green for the dynamic stamp.
    const wxColour ink = imageId == 2623 ? wxColour(40, 130, 70) : wxColour(40, 80, 170);
    dc.SetPen(wxPen(ink, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Inset by 2 pixels so that the 2 pixel pen stays inside the bitmap.
    dc.DrawRoundedRectangle(2, 2, kPictureWidth - 4, kPictureHeight - 4, 5);
    // The plus sign is centred on x 21 and on half the height, with arms of 7 pixels.
    dc.DrawLine(14, kPictureHeight / 2, 28, kPictureHeight / 2);
    dc.DrawLine(21, kPictureHeight / 2 - 7, 21, kPictureHeight / 2 + 7);
    dc.SetPen(wxPen(ink, 1, wxPENSTYLE_SHORT_DASH));
    for (int x = 40; x < kPictureWidth - 12; x += 24)
        dc.DrawLine(x, kPictureHeight / 2, x + 14, kPictureHeight / 2);
    // The bitmap has to be released from the memory device context before it can be used
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

void GalleryItemCustomIcon::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                                 const CommandImages* images) const {
    DrawBackground(dc, rectangle, state);
    wxBitmap picture;
    // Asking first sends a missing picture to CreatePicture; the check after it also covers a
    // picture that was found but is not usable.
    if (images != nullptr && images->Has(imageId_, kPictureWidth, kPictureHeight))
        picture = images->Get(imageId_, kPictureWidth, kPictureHeight);
    if (!picture.IsOk())
        picture = CreatePicture(imageId_);
    dc.DrawBitmap(picture, rectangle.x + (rectangle.width - kPictureWidth) / 2,
                  rectangle.y + (rectangle.height - kPictureHeight) / 2, true);
}

GalleryItemBusinessStamp::GalleryItemBusinessStamp(const wxString& name, int32_t type)
    : GalleryItem(Kind::Stamp, static_cast<uint32_t>(type), name, type) {
    tooltip = name;
}

void GalleryItemBusinessStamp::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                                    const CommandImages*) const {
    DrawBackground(dc, rectangle, state);
    // The appearance comes from the document that is active while painting, so the same item can
    // look different, or stay empty, after the user changes documents.
    DocumentView* view = GetActiveDocumentView();
    Core::Document* document = view != nullptr ? view->GetEngineDocument() : nullptr;
    if (document == nullptr || !document->IsLoaded() ||
        document->GetPredefinedAppStreams() == nullptr)
        return;
    cairo_t* cairo = CairoOf(dc);
    if (cairo == nullptr)
        return;
    // An element of its own over the shared stamp form: the placement is this item's.
    std::shared_ptr<Core::RasterImage> element;
    try {
        const std::shared_ptr<Core::RasterImage> shared =
            document->GetPredefinedAppStreams()->GetStampAppearance(value);
        if (shared != nullptr)
            element = std::make_shared<Core::RasterImage>(std::string(), shared->GetXObject(),
                                                          Core::GraphicsParameters());
    } catch (const std::exception&) {
        return;
    }
    if (element == nullptr || element->GetXObject() == nullptr)
        return;
    // Puts the corners in order, so that a box stored with exchanged corners still has a positive
    // width and height. The check below then turns away empty boxes before the divisions.
    Math::Rectangle box = element->GetXObject()->GetBoundingBox();
    box.Normalize();
    const PixelBox inner = Inner(rectangle);
    if (box.Width() <= 0.0f || box.Height() <= 0.0f || inner.width <= 0.0f || inner.height <= 0.0f)
        return;
    // The smaller ratio keeps the proportions: a box of 200 by 50 in an inner area of 100 by 40
    // has ratios 0.5 and 0.8, so it is drawn at 0.5 as 100 by 25.
    const float scale = std::min(inner.width / box.Width(), inner.height / box.Height());
    // Page space grows upward, the window downward: the form's centre lands on the centre of
    // the inner rectangle, mirrored.
    const float centreX = inner.left + inner.width / 2.0f;
    const float centreY = inner.top + inner.height / 2.0f;
    const float boxCentreX = (box.left + box.right) / 2.0f;
    const float boxCentreY = (box.bottom + box.top) / 2.0f;
    // With that box starting at 0, 0 and the inner area at 10, 10, the centres are (100, 25) and
    // (60, 30). The offsets become 60 - 50 = 10 and 30 + 12.5 = 42.5, so the lower edge lands at y
    // 42.5 and the upper one at 17.5.
    element->params.ctm.Set(scale, 0.0f, 0.0f, -scale, centreX - boxCentreX * scale,
                            centreY + boxCentreY * scale);
    // The surface spans the whole device context, not just the item, because the matrix already
    // places the form in the coordinates of that context.
    const wxSize size = dc.GetSize();
    Graphics::CairoSurface surface(
        cairo, Math::Size(static_cast<float>(size.x), static_cast<float>(size.y)));
    // Transformed in place on a copy, this becomes the area the form covers in the window, which
    // the draw context takes.
    Math::Rectangle covered = box;
    element->params.ctm.TransformRectangle(covered);
    Core::DrawContext context(&surface, covered, false);
    const Core::CancelFlag notCancelled{false};
    try {
        element->Draw(&context, notCancelled);
    } catch (const std::exception&) {
        // A preview that cannot be drawn leaves the background.
    }
}

GalleryItemUserStamp::GalleryItemUserStamp(std::shared_ptr<StampInfoUser> record, uint32_t id)
    : GalleryItem(Kind::Stamp, id, wxString()), record_(std::move(record)) {
    // The parameter has been moved from, so only record_ may be used here. Without a record the
    // caption and tooltip stay empty.
    if (record_) {
        std::lock_guard lock(record_->lock);
        caption = ToWx(record_->name);
        tooltip = caption;
    }
}

void GalleryItemUserStamp::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                                const CommandImages*) const {
    DrawBackground(dc, rectangle, state);
    if (!record_)
        return;
    // Held until the function returns, so the record cannot change under the lock while its page
    // is drawn; others who need the lock wait for the painting.
    std::lock_guard lock(record_->lock);
    const std::shared_ptr<Core::Document> document = record_->document;
    if (!document)
        return;
    // The name is read again at the first painting that finds a document, as it may have changed
    // since construction; after that the texts are kept.
    if (!textsTaken_) {
        caption = ToWx(record_->name);
        tooltip = caption;
        textsTaken_ = true;
    }
    cairo_t* cairo = CairoOf(dc);
    if (cairo == nullptr || document->GetPageCount() < 1)
        return;
    try {
        Core::Page* page = document->GetPage(0);
        if (page == nullptr)
            return;
        // The display size at 96 pixels per inch, which zoom 100 draws.
        const Math::Size pixels = page->GetSize();
        const PixelBox inner = Inner(rectangle);
        if (pixels.width <= 0.0f || pixels.height <= 0.0f || inner.width <= 0.0f ||
            inner.height <= 0.0f)
            return;
        // There is no upper limit, so small pages are enlarged too. A page of 300 by 100 pixels in
        // an inner area of 100 by 40 gets the factor 1/3 and is drawn about 33 high.
        const float fit = std::min(inner.width / pixels.width, inner.height / pixels.height);
        Math::Matrix placement;
        // Half of the space left over goes before the page in each direction: in that example 0
        // across and about 3.3 down.
        placement.Translate(inner.left + (inner.width - pixels.width * fit) / 2.0f,
                            inner.top + (inner.height - pixels.height * fit) / 2.0f, false);
        const wxSize size = dc.GetSize();
        Graphics::CairoSurface surface(
            cairo, Math::Size(static_cast<float>(size.x), static_cast<float>(size.y)));
        // The factor becomes a zoom in percent, 33.3 for a factor of 1/3, so the page comes out at
        // the size the placement was computed for.
        document->Draw(0, surface, 100.0f * fit, 0.0f, placement);
    } catch (const std::exception&) {
        // A page that cannot be drawn leaves the background.
    }
}
