#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "geometry/rectangle.h"
#include "geometry/size.h"

namespace Core {

class Document;
class PdfPage;

// One page of an open document, over its leaf of the page tree (`PdfPage`), which holds the
// page dictionary's entries: the boxes, Rotate, UserUnit, Resources, Contents and Annots.
//
// The page's content is not parsed into elements here: loading a page makes it ready, and
// writing it back stores its page object with the content, resources and annotations it was
// loaded with.
//
// Sizes are (width, height); display sizes are in pixels at 100 %, that is at 96 pixels per
// inch of the page's user space unit.
class Page {
public:
    enum LoadState : int32_t { NotLoaded = 0, Loaded = 1, LoadQueued = 2 };

    // The page object may be null (a page of headers and footers); it is not owned.
    Page(PdfPage* pdfPage, Document* document);
    virtual ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Drops what was drawn of the page, so that it is drawn again.
    virtual void ResetRendering();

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
    float GetInchesPerUnit() const;
    float GetMillimetresPerUnit() const;

    // Loads the page now, on the calling thread.
    void Load();
    // Asks for the page to be loaded; a loaded or queued page is left alone.
    void RequestLoad();
    // Drops what loading built; the annotations too when asked.
    void Unload(bool dropAnnotations);
    LoadState GetLoadState() const noexcept { return loadState_.load(); }
    bool IsLoaded() const noexcept { return GetLoadState() == Loaded; }
    // Whether the page was loaded at least once.
    bool WasLoadedOnce() const noexcept { return loadedOnce_.load(); }

    // The page was changed and is written back at the next save.
    bool IsModified() const noexcept { return modified_.load(); }
    void SetModified(bool modified) noexcept { modified_.store(modified); }

    // Writing back at a save. SaveContent writes a modified page (and clears the mark);
    // SaveResources writes the resources, SaveAnnotations the annotation list.
    void SaveContent();
    void SaveResources();
    void SaveAnnotations();

    // Held while the page's content is changed or read by another thread.
    std::recursive_mutex& GetContentLock() noexcept { return contentMutex_; }

protected:
    // A page born loaded (a page of headers and footers).
    void MarkLoaded() noexcept;

private:
    void DoLoad();
    // The page object written back into the file.
    void CommitPageObject();
    bool IsQuarterTurned() const;

    std::atomic<bool> modified_{false};
    PdfPage* pdfPage_;
    float pixelsPerUnitX_ = 0.0f;
    float pixelsPerUnitY_ = 0.0f;
    std::atomic<LoadState> loadState_{NotLoaded};
    std::atomic<bool> loadedOnce_{false};
    std::recursive_mutex loadMutex_;
    std::recursive_mutex contentMutex_;
    Document* document_;
};

}  // namespace Core
