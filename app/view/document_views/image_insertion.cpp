/*
 * Turns a bitmap or an image file into a page element, works out where it lands and at what size,
 * and enters it in the undo history. PasteClipboardImage runs the whole path: read the bitmap,
 * choose page and point, create the element, place it, record it. Files enter through
 * CreateImageElementFromFile, whose result still needs a matrix from PlaceImage before
 * RecordImageInsertion takes it over. The header or footer found while choosing the point travels
 * along as a plain pointer and decides which kind of edit is recorded. Positions are view pixels
 * until PlaceImage turns them into page units.
 */
#include "app/view/document_views/image_insertion.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/commands/actions/action_registry.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_action_wrapper.h"
#include "engine/document/model/colontitle_actions.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/image_action.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/image_import.h"
#include "engine/render/pictures/picture.h"
#include "engine/syntax/objects/pdf_object_stream.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;
// Serves both as the resolution of a picture that states none and as the view pixels per inch at
// zoom 100.
constexpr float kScreenDpi = 96.0f;
constexpr const char* kCannotAddImage = "Cann't add image";

// Takes the smaller coordinate of each pair, so a rectangle with swapped edges still gives its
// upper left corner in view pixels.
Math::Point TopLeft(const Math::Rectangle& rectangle) {
    return {std::min(rectangle.left, rectangle.right), std::min(rectangle.top, rectangle.bottom)};
}

// Points on an edge count as inside, on all four sides.
bool Contains(const Math::Rectangle& rectangle, const Math::Point& point) {
    const Math::Point low = TopLeft(rectangle);
    const float right = std::max(rectangle.left, rectangle.right);
    const float bottom = std::max(rectangle.top, rectangle.bottom);
    return point.x >= low.x && point.x <= right && point.y >= low.y && point.y <= bottom;
}

// Strict comparisons: rectangles that merely share an edge do not intersect, so a header just
// touching the visible part does not count as shown.
bool Intersects(const Math::Rectangle& a, const Math::Rectangle& b) {
    const Math::Point aLow = TopLeft(a);
    const Math::Point bLow = TopLeft(b);
    return aLow.x < std::max(b.left, b.right) && bLow.x < std::max(a.left, a.right) &&
           aLow.y < std::max(b.top, b.bottom) && bLow.y < std::max(a.top, a.bottom);
}

// The top-left corner of the page's visible part, relative to its page rectangle.
Math::Point VisibleOrigin(const PageView& pageView) {
    // A page scrolled 100 pixels past the window's left edge has its rectangle at -100 and its
    // visible part at 0, which gives x = 100. A page fully in view gives (0, 0).
    const Math::Point page = TopLeft(pageView.PageRectangle());
    const Math::Point visible = TopLeft(pageView.VisibleRectangle());
    return {visible.x - page.x, visible.y - page.y};
}

// NaN fails the comparison and infinity the finite test, so both end at 96 like zero and negative
// values; the division in PlaceImage therefore gets a positive, finite number.
float Dpi(float resolution) {
    return resolution > 0.0f && std::isfinite(resolution) ? resolution : kScreenDpi;
}

// Text phrases count as well as elements: a header with text alone is not empty.
bool IsEmptySet(const Core::Colontitle& colontitle) {
    return colontitle.GetElementCount() == 0 && colontitle.GetPhraseCount() == 0;
}

// A picture of the toolkit as opaque RGB samples of 96 dpi.
std::shared_ptr<Core::Image1> ImageOfBitmap(const wxImage& image) {
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) {
        return nullptr;
    }
    auto picture = std::make_shared<Core::Image1>(image.GetWidth(), image.GetHeight(), 8,
                                                  Core::ColorSpaceDeviceRgb::GetShared());
    // The cast comes first so that the product is computed in size_t and not in int, which a large
    // bitmap could overflow.
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    std::vector<uint8_t> samples(image.GetData(), image.GetData() + bytes);
    // What transparency the bitmap has is laid over white, as it shows on a page.
    if (image.HasAlpha()) {
        const unsigned char* alpha = image.GetAlpha();
        // Three colour samples share one alpha value, hence i / 3. A sample of 100 under alpha 128
        // becomes (100 * 128 + 255 * 127) / 255 = 177; alpha 255 keeps the sample and alpha 0
        // gives white.
        for (size_t i = 0; i < bytes; ++i) {
            const unsigned a = alpha[i / 3];
            samples[i] = static_cast<uint8_t>((samples[i] * a + 255u * (255u - a)) / 255u);
        }
    }
    picture->FillSamples(samples);
    picture->SetResolution(kScreenDpi, kScreenDpi);
    return picture;
}

}  // namespace

std::shared_ptr<Core::Image1> GetClipboardImage(bool metafile) {
    if (metafile) {
        // No metafile player here: every metafile is refused as one whose header is unreadable.
        try {
            Core::BitmapFromEnhMetaFile({});
        } catch (const std::logic_error&) {
        }
        return nullptr;
    }
    const wxImage bitmap = ClipboardExchange::GetBitmap();
    if (!bitmap.IsOk()) {
        return nullptr;
    }
    return ImageOfBitmap(bitmap);
}

// Each early return leaves the page content and the undo history as they were; only the selection
// is already cleared once a loaded document with pages is there.
bool PasteClipboardImage(DocumentView& view, bool fromMenu, bool metafile) {
    Core::Document* document = view.GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || view.GetPageManager().IsEmpty()) {
        return false;
    }
    view.ClearSelection();
    const std::shared_ptr<Core::Image1> picture = GetClipboardImage(metafile);
    if (picture == nullptr) {
        return false;
    }
    std::shared_ptr<PageView> pageView;
    Math::Point point{0.0f, 0.0f};
    Core::Colontitle* colontitle = nullptr;
    // Both outputs start out null, since the choice may leave the page unset when there is no
    // suitable place.
    ChoosePastePosition(view, pageView, point, colontitle, fromMenu, true);
    if (pageView == nullptr || !pageView->IsPlaced()) {
        return false;
    }
    const int32_t pageIndex = pageView->PageIndex();
    Core::Page* page = document->GetPage(pageIndex);
    if (page == nullptr) {
        return false;
    }
    std::unique_ptr<Core::RasterImage> element;
    try {
        element = page->CreateRasterImage(picture, nullptr);
    } catch (const std::invalid_argument&) {
        return false;
    }
    if (element == nullptr) {
        return false;
    }
    // The matrix has to be set before the next call, which takes the element away and applies the
    // edit at once.
    PlaceImage(*page, *element, point, *pageView, view.GetZoom(), view.GetRotation());
    RecordImageInsertion(*document, *page, pageIndex, std::move(element), colontitle);
    view.OnContentChanged();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    return true;
}

// Precedence is menu, then pointer, then a default place, and each is treated differently while a
// header is being edited. The page may come back null or as it was passed in, so callers pass null
// and test it afterwards.
void ChoosePastePosition(BaseDocumentView& view, std::shared_ptr<PageView>& pageView,
                         Math::Point& point, Core::Colontitle*& colontitle, bool fromMenu,
                         bool usePointer) {
    PageManager& pages = view.GetPageManager();
    std::shared_ptr<PageView> pointerPage;
    Math::Point pointer{0.0f, 0.0f};
    if (!fromMenu && usePointer) {
        POINT client{0, 0};
        view.GetCursorClientPoint(client);
        pointer = Math::Point{static_cast<float>(client.x), static_cast<float>(client.y)};
        pointerPage = pages.PageViewAt(pointer);
        // Without a page under the pointer the choice goes on as if the pointer had not been asked
        // for; past this point usePointer implies a valid pointerPage.
        if (pointerPage == nullptr || pointerPage->PageIndex() == -1) {
            usePointer = false;
        }
    }
    Core::Document* document = view.GetEngineDocument();
    std::shared_ptr<PageView> headerPage;
    if (document != nullptr) {
        if (Core::CoreColontitleMng* manager = document->GetColontitleManager()) {
            FindColontitlePageView(*manager, view, colontitle, headerPage);
        }
    }
    // Only the editing view has a context menu.
    auto* editing = dynamic_cast<DocumentView*>(&view);
    const std::shared_ptr<PageView> menuPage =
        editing != nullptr ? editing->GetContextMenuPage() : nullptr;
    const Math::Point menuPoint =
        editing != nullptr ? editing->GetContextMenuPoint() : Math::Point{0.0f, 0.0f};
    if (colontitle != nullptr && headerPage != nullptr) {
        Math::Rectangle header;
        // The header's frame is measured on the page where it was found showing, not on the page
        // under the pointer or menu.
        view.PageRectToClient(header, colontitle->GetBounds(), headerPage->PageIndex());
        if (fromMenu) {
            if (menuPage != nullptr && colontitle->AppliesTo(menuPage->PageIndex())) {
                pageView = menuPage;
                point = menuPoint;
            } else {
                // The menu was opened where the header does not stand: nothing is placed.
                usePointer = false;
                return;
            }
        } else if (usePointer) {
            if (colontitle->AppliesTo(pointerPage->PageIndex())) {
                pageView = pointerPage;
                const Math::Point origin = TopLeft(pointerPage->PageRectangle());
                point = Math::Point{pointer.x - origin.x, pointer.y - origin.y};
            } else {
                // The pointer is on a page without this header, so the picture falls back to the
                // header's own corner below and still joins it.
                usePointer = false;
            }
        }
        if (fromMenu || usePointer) {
            // The point is relative to its page rectangle; the header's frame is in client
            // pixels of the header page, whose page rectangle is the point's origin there.
            const Math::Point origin = TopLeft(headerPage->PageRectangle());
            // The offset within the chosen page is replayed on the header page. With that page at
            // (50, 100), a point (20, 15) on another page is tested as (70, 115). Outside the
            // frame the page and point stand, and only the header is dropped.
            if (!Contains(header, {point.x + origin.x, point.y + origin.y})) {
                colontitle = nullptr;
            }
            return;
        }
        pageView = headerPage;
        const Math::Point visible = VisibleOrigin(*headerPage);
        const Math::Point page = TopLeft(headerPage->PageRectangle());
        const Math::Point corner = TopLeft(header);
        // Starts at the header's corner unless that is scrolled out of view: a corner 30 pixels
        // into the page with the visible part beginning at 80 gives 80.
        point = Math::Point{std::max(visible.x, corner.x - page.x),
                            std::max(visible.y, corner.y - page.y)};
        return;
    }
    // Also clears a value the caller passed in when there was no document or manager to look in.
    colontitle = nullptr;
    if (fromMenu) {
        pageView = menuPage;
        point = menuPoint;
    } else if (usePointer) {
        pageView = pointerPage;
        const Math::Point origin = TopLeft(pointerPage->PageRectangle());
        point = Math::Point{pointer.x - origin.x, pointer.y - origin.y};
    } else {
        pageView = FindDefaultPageView(view);
        if (pageView != nullptr) {
            point = VisibleOrigin(*pageView);
        }
    }
}

void FindColontitlePageView(Core::CoreColontitleMng& manager, BaseDocumentView& view,
                            Core::Colontitle*& colontitle, std::shared_ptr<PageView>& pageView) {
    colontitle = manager.GetActiveColontitle();
    if (colontitle == nullptr) {
        return;
    }
    const Math::Rectangle bounds = colontitle->GetBounds();
    PageManager& pages = view.GetPageManager();
    // The page manager keeps the place of this walk between calls, so the loop body must not start
    // another one.
    for (std::shared_ptr<PageView> candidate = pages.FirstPageView(); candidate != nullptr;
         candidate = pages.NextPageView()) {
        if (!colontitle->AppliesTo(candidate->PageIndex())) {
            continue;
        }
        Math::Rectangle client;
        view.PageRectToClient(client, bounds, candidate->PageIndex());
        if (Intersects(client, candidate->VisibleRectangle())) {
            pageView = std::move(candidate);
            return;
        }
    }
    // A header that is active but shows on no visible page counts as none, so a header is not
    // returned without its page.
    colontitle = nullptr;
}

std::shared_ptr<PageView> FindDefaultPageView(BaseDocumentView& view) {
    PageManager& pages = view.GetPageManager();
    for (std::shared_ptr<PageView> candidate = pages.FirstPageView(); candidate != nullptr;
         candidate = pages.NextPageView()) {
        const Math::Rectangle& page = candidate->PageRectangle();
        const Math::Rectangle& visible = candidate->VisibleRectangle();
        const bool whole = page.left == visible.left && page.top == visible.top &&
                           page.right == visible.right && page.bottom == visible.bottom;
        // A page fully in view qualifies however small it is at low zoom. A partly hidden one
        // needs more than 10 pixels both ways, so a page with only its last 8 rows showing is
        // passed over.
        if (whole || (std::fabs(visible.Width()) > 10.0f && std::fabs(visible.Height()) > 10.0f)) {
            return candidate;
        }
    }
    return nullptr;
}

// An element without a decoded image keeps the matrix it had. The page view is not read, as the
// point is already relative to its page.
void PlaceImage(Core::Page& page, Core::RasterImage& element, const Math::Point& point,
                const PageView&, float zoom, float rotation) {
    const auto xObject = std::dynamic_pointer_cast<Core::XObjectImage>(element.GetXObject());
    const std::shared_ptr<Core::Image1> raster =
        xObject != nullptr ? xObject->GetDecodedImage() : nullptr;
    if (raster == nullptr) {
        return;
    }
    // Size in view pixels, with zoom in percent: 300 pixels at 150 dpi are 2 inches, so 192 pixels
    // at zoom 100 and 96 at zoom 50.
    const float width = static_cast<float>(raster->GetWidth()) / Dpi(raster->GetXResolution()) *
                        kScreenDpi * zoom / 100.0f;
    const float height = static_cast<float>(raster->GetHeight()) / Dpi(raster->GetYResolution()) *
                         kScreenDpi * zoom / 100.0f;
    Math::Matrix placement;
    // The image fills a unit square with its top at y = 1, while view y grows downwards. The
    // corner (0, 1) is flipped to (0, -1), scaled to (0, -height) and moved by point.y + height,
    // which ends exactly at the point.
    placement.Flip(false, true, false);
    placement.Multiply(Math::Matrix::MatrixFromCoefficients(width, 0.0f, 0.0f, height, 0.0f, 0.0f));
    placement.Translate(point.x, point.y + height, false);
    // The inverse display matrix leads from view pixels back to page units, so zoom cancels out
    // and the picture stands upright on a turned page. The 192 pixels above become 144 units. Zoom
    // and rotation must be those the point was measured with.
    element.params.ctm = placement * page.GetDisplayMatrix(zoom, rotation, true).GetInverted();
}

std::unique_ptr<Core::RasterImage> CreateImageElementFromFile(const std::filesystem::path& path,
                                                              Core::Page& page) {
    // Decoded once for the colour and the alpha.
    const std::optional<Core::Picture> file = Core::ReadPictureFile(path);
    const std::shared_ptr<Core::Image1> picture = file ? Core::ImageFromPicture(*file) : nullptr;
    if (picture == nullptr) {
        throw std::runtime_error(kCannotAddImage);
    }
    // Reading the optional is valid here because a missing file picture has already led to the
    // exception above.
    const std::shared_ptr<Core::Image1> mask = Core::AlphaImageFromPicture(*file);
    std::unique_ptr<Core::RasterImage> element;
    try {
        element = page.CreateRasterImage(picture, mask);
    } catch (const std::invalid_argument&) {
    }
    if (element == nullptr) {
        throw std::runtime_error(kCannotAddImage);
    }
    // A JPEG's pixels may go back into JPEG; any other picture stays lossless.
    if (file->format == Core::PictureFormat::Jpeg)
        static_cast<Core::XObjectImage&>(*element->GetXObject()).SetFilterKind(Core::SFK_DCTDecode);
    return element;
}

void RecordImageInsertion(Core::Document& document, Core::Page& page, int32_t pageIndex,
                          std::unique_ptr<Core::RasterImage> element,
                          Core::Colontitle* colontitle) {
    {
        // A worker drawing or loading the page finishes first.
        std::lock_guard wait(page.GetContentLock());
    }
    // Taken before the move: ownership passes to the action, but the element itself stays at the
    // same address, and the header step below needs it.
    Core::RasterImage& inserted = *element;
    auto edit =
        std::make_unique<Core::ImageAction>(pageIndex, page.GetContent(), std::move(element), page);
    Core::CoreColontitleMng* manager = document.GetColontitleManager();
    Core::Colontitle* active = manager != nullptr ? manager->GetActiveColontitle() : nullptr;
    // The argument only tells that the point fell into a header; the edit itself works on the
    // manager's active one. Joining requires both, and that the active one already holds
    // something.
    if (colontitle != nullptr && active != nullptr && !IsEmptySet(*active)) {
        auto compound = std::make_unique<Core::MultipleAction>();
        // The insertion goes in ahead of the header step, and both sit in one compound so that a
        // single undo takes the picture from page and header.
        compound->Add(std::move(edit));
        compound->Add(std::make_unique<Core::ColontitleAddImageAction>(pageIndex, page.GetContent(),
                                                                       inserted, *active));
        auto wrapper =
            std::make_unique<Core::ColontitleActionWrapper>(std::move(compound), *manager, active);
        Core::RollableAction& applied = *wrapper;
        // The history takes ownership before the edit is applied, hence the reference kept for the
        // call that follows.
        document.GetUndoHistory().Add(std::move(wrapper));
        applied.Apply(document);
        return;
    }
    if (colontitle != nullptr && active != nullptr) {
        // An empty header is closed instead of joined, and the picture goes on as plain page
        // content.
        manager->ClearActive();
    }
    Core::RollableAction& applied = *edit;
    document.GetUndoHistory().Add(std::move(edit));
    applied.Apply(document);
    page.ResetRendering();
    page.SetModified(true);
}
