#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/document/model/page_raster.h"
#include "engine/forms/annotations_manager.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/page_resources.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/text/blocks/text_block.h"

namespace Graphics {
class Image;
}

namespace Core {

class Color;
class Image1;
class Document;
class GraphicsObject;
class Image1;
class MultipleAction;
class PageElement;
class PDFObject;
class PageLoader;
class TextObject;
class PdfPage;
class RasterImage;

// One page of an open document, over its leaf of the page tree (`PdfPage`), which holds the
// page dictionary's entries: the boxes, Rotate, UserUnit, Resources, Contents and Annots.
//
// Loading parses the page's content streams into a tree of elements over the page's resource
// names; saving a changed page writes the tree back as one new content stream with a Resources
// dictionary built afresh. A page whose content could not all be parsed keeps its original
// content and resources at a save unless its elements were edited.
//
// Sizes are (width, height); display sizes are in pixels at 100 %, that is at 96 pixels per
// inch of the page's user space unit.
class Page {
public:
    enum LoadState : int32_t { NotLoaded = 0, Loaded = 1, LoadQueued = 2 };
    // The state of the work raster.
    enum RenderState : int32_t { RenderPending = 0, RenderDone = 1, RenderQueued = 2 };

    // The page object may be null (a page of headers and footers); it is not owned.
    Page(PdfPage* pdfPage, Document* document);
    virtual ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Drops what was drawn of the page, so that it is drawn again.
    virtual void ResetRendering();
    // Drops every cached raster of the page, the one painting shows included, so that their
    // memory is freed; the page is drawn anew when next asked for.
    void DropRasters();

    // Whether a view shows the page now; the views set it after each layout.
    bool IsVisible() const noexcept { return visible_.load(); }
    void SetVisible(bool visible) noexcept { visible_.store(visible); }

    PdfPage* GetPdfPage() const noexcept { return pdfPage_; }
    Document* GetDocument() const noexcept { return document_; }

    // Geometry, read from the page object. The crop box (the media box when the page has none);
    // an empty one is replaced by 0 0 612 792 in the page object. Empty without a page object.
    Math::Rectangle GetCropBox();
    Math::Size GetCropBoxSize();
    // Degrees, 0 without a page object.
    int32_t GetRotate() const;
    void SetRotate(int32_t rotate);
    // The crop box in display pixels, its sides swapped for a quarter turn.
    Math::Size GetSize();
    // As GetSize computed afresh from /UserUnit; the sides are swapped when whether the page
    // is turned a quarter differs from `keepOrientation`.
    Math::Size GetPixelSize(bool keepOrientation);
    // The crop box in millimetres, turned by /Rotate.
    Math::Size GetSizeMm();
    Math::Size GetPixelsPerUnit() const;
    // What sizes and the display matrix use: the surface's metrics once drawn on, else the
    // leaf's.
    Math::Size GetDevicePixelsPerUnit() const;
    float GetInchesPerUnit() const;
    float GetMillimetresPerUnit() const;

    // What a load reads besides the content. The annotations can wait: the annotation manager
    // reads them when it is first asked for, and reading a page's text never asks, so a long
    // document read page by page does not keep every page's annotation objects in its file.
    enum class LoadParts { kContentAndAnnotations, kContent };
    // Loads the page now, on the calling thread.
    void Load(LoadParts parts = LoadParts::kContentAndAnnotations);
    // Load for a window's press or menu: false, with nothing thrown, for a page that cannot be
    // loaded (it shows empty, and there is nothing on it to take the press).
    bool TryLoad(LoadParts parts = LoadParts::kContentAndAnnotations) noexcept;
    // Asks for the page to be loaded; a loaded or queued page is left alone.
    void RequestLoad();
    // Drops what loading built (the elements and every resource but the fonts); the annotations
    // too when asked.
    void Unload(bool dropAnnotations);
    LoadState GetLoadState() const noexcept { return loadState_.load(); }
    bool IsLoaded() const noexcept { return GetLoadState() == Loaded; }
    // Set by the page workers as they queue and take the page.
    void SetLoadState(LoadState state) noexcept { loadState_.store(state); }
    // Whether the page was loaded at least once.
    bool WasLoadedOnce() const noexcept { return loadedOnce_.load(); }
    // Whether the page holds more than its leaf of the page tree: its elements, resources,
    // annotations, text blocks or rasters were asked for at some time.
    bool HoldsUsedState() const noexcept { return UsedIfAny() != nullptr; }

    // The page was changed and is written back at the next save.
    bool IsModified() const noexcept { return modified_.load(); }
    void SetModified(bool modified) noexcept { modified_.store(modified); }

    // The parsed content and its resource names; read and changed under the content lock.
    PageElementSequence& GetContent() { return Used().content; }
    PageResources& GetResources() { return Used().resources; }
    // Whether the last load parsed all of the content (no error ended or skipped part of it).
    bool IsContentComplete() const noexcept { return !contentIncomplete_.load(); }
    // The elements were changed by an edit; an incompletely parsed page is then written back
    // from its elements too.
    void MarkContentEdited() noexcept;

    // Content queries and edits.
    // The element under the point (page space), the top-most first.
    bool HitTest(const Math::Point& point, PageElement*& hit);
    // For a loaded page whether it has no element; otherwise whether its content holds no data.
    bool IsEmpty();
    // The first background artifact at or after the top-level index, which is moved to it;
    // null when none is left.
    PageElement* FindBackgroundArtifact(size_t& index);
    // The top-level index of the last background artifact, -1 without one.
    int32_t GetLastBackgroundIndex();
    bool HasBackground();
    // The undoable edit that replaces the page's background artifacts by one of the colour over
    // the media box; built, not applied.
    // `color` is a packed RGB value (0xRRGGBB).
    std::unique_ptr<MultipleAction> BuildBackgroundAction(uint32_t color);
    // Moves the element to the end (the top) of the drawing order.
    void BringToFront(PageElement* element);
    // Moves the element down to just above the backgrounds; std::out_of_range when that place
    // is beyond the top-level elements.
    void SendToBack(PageElement* element);
    // A new element painting the image, in the unit square of its (identity) matrix, through
    // a new image XObject entered into the page's resources. The mask, when given, becomes the
    // XObject's explicit mask when it is a stencil and its soft mask (as 8-bit grey) otherwise.
    // The page is loaded first and marked as edited; the caller places the element and inserts
    // it into the content. std::invalid_argument for no image, or an image or mask without
    // samples (empty or too large).
    std::unique_ptr<RasterImage> CreateRasterImage(const std::shared_ptr<Image1>& image,
                                                   const std::shared_ptr<Image1>& mask);
    // The placed objects of the content (elements placed by Do and inline images) in content
    // order, through nested sequences and marked-content groups; the caller holds the content
    // lock while it collects and uses them.
    std::vector<GraphicsObject*> CollectImages();
    // The same below one element.
    static void CollectImages(PageElement& element, std::vector<GraphicsObject*>& images);

    // Writing back at a save. SaveContent writes a modified page (and clears the mark);
    // SaveResources writes the resources, SaveAnnotations the annotation list.
    void SaveContent();
    void SaveResources();
    void SaveAnnotations();

    // Rasters and drawing (page_drawing.cpp). Zoom is in percent, angles in degrees.
    //
    // Screen pixel count and pixels per unit from the surface.
    void UpdateDeviceMetrics(Graphics::Surface& surface);
    // Page space to the device space of a raster: the page's top-left corner at the origin,
    // y growing downwards.
    Math::Matrix GetDisplayMatrix(float zoom, float angle, bool withPageRotation);
    // Makes a new white work raster unless the current one matches; true when it did.
    bool PrepareRaster(Graphics::Surface& surface, float zoom, float angle,
                       const Math::Rectangle& visibleRegion);
    // Draws the content into the prepared work raster and publishes it as the front raster.
    void RenderRaster(const CancelFlag* cancel);
    // PrepareRaster, then queued on the document's page renderer; true when a raster was
    // queued, false when the page's raster covers the request already or the page has no
    // document to queue it on.
    bool RequestRender(Graphics::Surface& surface, float zoom, float angle,
                       const Math::Rectangle& visibleRegion);
    // PrepareRaster, then drawn on the calling thread; a raster already prepared for the view
    // and queued on the renderer is drawn here too, one being drawn there is waited for, so the
    // raster is whole on return.
    void RenderNow(Graphics::Surface& surface, float zoom, float angle,
                   const Math::Rectangle& visibleRegion);
    bool PrepareThumbnail(Graphics::Surface& surface, float zoom, float angle,
                          const Math::Rectangle& visibleRegion);
    void RenderThumbnail(const CancelFlag* cancel);
    void RequestThumbnail(Graphics::Surface& surface, float zoom, float angle,
                          const Math::Rectangle& visibleRegion);
    // Paints the best raster there is onto the part `region` of the target, the page's
    // top-left corner at `origin`; never waits for rendering. Always true.
    bool Draw(Graphics::Surface& target, float zoom, float angle, const Math::Rectangle& region,
              const Math::Point& origin);
    // Paints the thumbnail raster when it was made for this zoom and angle and covers the
    // region; false (nothing painted) otherwise.
    bool DrawThumbnail(Graphics::Surface& target, float zoom, float angle,
                       const Math::Rectangle& region, const Math::Point& origin);
    int64_t GetRasterPixelCount();
    // Whether the raster there is was made for another zoom or angle (another view of the
    // document drew the page since); false without a raster, and while the raster is being
    // drawn, which is not waited for.
    bool HasRasterForOtherZoom(float zoom, float angle);
    // Draws the whole page now. With `matrixFirst` the matrix applies to page points before the
    // display matrix, otherwise after it.
    void DrawToSurface(Graphics::Surface& surface, float zoom, float angle,
                       const Math::Matrix& matrix, bool matrixFirst);
    // Which comments DrawAnnotations draws: all, or all but the notes, text markups, stamps,
    // ink, squares and circles that the document view draws as objects of its own (their
    // replies are drawn all the same).
    enum MarkupDrawing { kAllMarkups, kUnmanagedMarkups };
    // Whether DrawAnnotations draws the annotations that no class of the engine models (free
    // text, file attachments, ...), drawn from their appearances: over a raster, which holds
    // none of them, but not over what DrawToSurface drew, which does.
    enum OtherDrawing { kOthersDrawn, kWithOthers };
    // Draws the page's annotations that are not form fields' widgets, placed as DrawToSurface
    // places the page; the links only when asked (the document view draws its own).
    void DrawAnnotations(Graphics::Surface& surface, float zoom, float angle,
                         const Math::Matrix& matrix, bool matrixFirst, bool withLinks = true,
                         MarkupDrawing markups = kAllMarkups, OtherDrawing others = kOthersDrawn);
    // Draws the highlight of the selected content through the work raster's display matrix,
    // moved to the top-left corner of the placement; nothing while another thread holds the
    // content, so painting never waits.
    void DrawSelection(Graphics::Surface& surface, const Math::Rectangle& placement);
    // The same through the surface's own transform.
    void DrawSelection(Graphics::Surface& surface);
    // The decoded raster of an image placed by Do or of an inline image; null for every other
    // element, and for one that places a form.
    std::shared_ptr<Image1> GetElementBitmap(PageElement& element);
    // Such an image drawn as the work raster shows it, on opaque white, just large enough for
    // it; null for other elements.
    std::shared_ptr<Graphics::Image> RenderElementImage(PageElement& element);
    RenderState GetRenderState() const noexcept { return renderState_.load(); }
    void SetRenderState(RenderState state) noexcept { renderState_.store(state); }
    PageRaster GetWorkRaster();
    PageRaster GetFrontRaster();
    PageRaster GetThumbnailRaster();
    Math::Matrix GetCurrentDisplayMatrix();

    // The editable text of the page as text blocks over the runs of its content
    // (page_text_blocks.cpp), read and changed under the content lock. Built once, on demand;
    // dropped with the content when the page unloads.
    //
    // Builds the blocks when they are not built yet; the progress callback, when given, hears
    // percentages.
    void BuildTextBlocks(const std::function<void(float)>& progress = {});
    bool AreTextBlocksBuilt() const noexcept { return textBlocksBuilt_.load(); }
    size_t GetTextBlockCount() const noexcept {
        const UsedState* used = UsedIfAny();
        return used != nullptr ? used->textBlocks.size() : 0;
    }
    // std::out_of_range outside the list.
    TextBlock& GetTextBlock(size_t index);
    // Builds the blocks first when they are not, then puts a copy of the block before the
    // index (the count appends); std::out_of_range beyond the count.
    void InsertTextBlock(size_t index, const TextBlock& block);
    // std::out_of_range outside the list.
    void RemoveTextBlock(size_t index);
    // The list itself, for readers that hold the content lock.
    std::vector<TextBlock>& GetTextBlocks() { return Used().textBlocks; }
    // The first block that holds the element (a run), or the count when none does.
    size_t FindTextBlock(const PageElement* element);

    // The page's annotations, read from /Annots on first use (or with the page's content);
    // waits for an annotation load in progress.
    AnnotationsManager& GetAnnotationsManager();

    // Held whenever the page's elements and resources, or the Resources and Contents of its
    // page object, are read or changed. A load holds it from start to end, on the loader thread
    // too, so an edit under it never runs into a load of the same page. The load lock and the
    // raster lock come before it: code holding it takes neither (no Load, no ResetRendering).
    std::recursive_mutex& GetContentLock() noexcept { return contentMutex_; }

protected:
    // Draws the page's content with the context; the drawing of every raster and of
    // DrawToSurface goes through here.
    virtual void DrawContent(DrawContext& context, const CancelFlag& cancel);

    // A page born loaded (a page of headers and footers).
    void MarkLoaded() noexcept;

private:
    friend class PageLoader;

    // What a page holds once it is used: its annotations, resource names, elements, text blocks
    // and rasters. Made on first use, so that the pages of a long document that are never
    // shown or edited cost little more than their leaf of the page tree.
    struct UsedState {
        explicit UsedState(Document* document);
        ~UsedState();

        // Made when the annotations are first asked for, under the annotations lock, and kept
        // from then on: a page read for its text never reads them.
        std::unique_ptr<AnnotationsManager> annotations;
        PageResources resources;
        PageElementSequence content;
        std::vector<TextBlock> textBlocks;
        // Copies of the text of the page's form XObjects, placed on the page, that the blocks
        // read (TextElementExtractor); they go with the blocks.
        std::vector<std::unique_ptr<TextObject>> formTexts;
        PageRaster workRaster;
        PageRaster frontRaster;
        PageRaster thumbnailRaster;
    };

    // The state, made on the first call (any thread).
    UsedState& Used();
    // The state when it was made; null otherwise (nothing is made).
    UsedState* UsedIfAny() const noexcept;

    // The document file's access, for the entry points that take the page's locks and may then
    // read the file: taken before those locks, as the page workers take it, so that a save
    // holding the file's gate never waits for a page lock held by a thread that waits for the
    // gate. Nothing without a document.
    PDFFile::AccessGuard FileAccess();
    void DoLoad(LoadParts parts = LoadParts::kContentAndAnnotations);
    void LoadResourcesAndContent();
    // The page object's Contents and Resources as PDF syntax.
    std::string LoadedEntries() const;
    // A copy of the /Properties of the page's Resources, or null.
    std::unique_ptr<PDFObject> OriginalProperties();
    // Draws content and header and footer items onto the raster's surface.
    void DrawRasterContent(PageRaster& raster, const Math::Matrix& matrix,
                           const CancelFlag& cancel);
    // Steps shared by DrawToSurface and DrawAnnotations: the surface's device metrics and its
    // transform for the page, without antialiasing.
    void PlaceOnSurface(Graphics::Surface& surface, float zoom, float angle,
                        const Math::Matrix& matrix, bool matrixFirst);
    // The annotations of the other subtypes that are not deleted, each from a copy of the
    // context.
    static void DrawOtherAnnotations(AnnotationsManager& annotations, const DrawContext& context);
    void DrawSelectionOn(Graphics::Surface& surface);
    // The page object written back into the file.
    void CommitPageObject();
    // Reads /Annots into the annotation list unless it is loaded; the annotations lock is held.
    void LoadAnnotations();
    // The annotation list, made on first use; the annotations lock is held.
    AnnotationsManager& Annotations();
    bool IsQuarterTurned() const;

    std::atomic<bool> modified_{false};
    std::atomic<bool> visible_{false};
    PdfPage* pdfPage_;
    // Set from the surface drawn on (UpdateDeviceMetrics); until then a page with a leaf
    // takes the leaf's. Atomic: the view draws on the GUI thread while the thumbnail and raster
    // workers read them.
    std::atomic<float> pixelsPerUnitX_{0.0f};
    std::atomic<float> pixelsPerUnitY_{0.0f};
    std::atomic<bool> deviceMetricsSet_{false};
    std::atomic<LoadState> loadState_{NotLoaded};
    std::atomic<bool> loadedOnce_{false};
    std::recursive_mutex loadMutex_;
    std::recursive_mutex contentMutex_;
    std::mutex annotationsMutex_;
    Document* document_;
    std::once_flag usedOnce_;
    std::atomic<bool> usedMade_{false};
    std::unique_ptr<UsedState> used_;
    std::atomic<bool> textBlocksBuilt_{false};
    std::atomic<bool> contentIncomplete_{false};
    std::atomic<bool> contentEdited_{false};
    // LoadedEntries when the content was last loaded.
    std::string loadedFrom_;
    std::atomic<RenderState> renderState_{RenderPending};
    std::mutex rasterMutex_;
    std::mutex frontMutex_;
    // Set under both the raster and the front lock; read under either, so that painting
    // (which takes only the front lock) need not wait for a raster being drawn.
    Math::Matrix displayMatrix_;
    std::atomic<int32_t> screenPixels_{0};
};

// The inline images and images placed by Do of the sequence, depth first through nested
// sequences and marked-content groups.
void CollectImageElements(PageElementSequence& sequence, std::vector<PageElement*>& images);

}  // namespace Core
