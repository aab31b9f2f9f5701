#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/page/elements/draw_context.h"

namespace Graphics {
class Surface;
}

namespace Core {

class Colontitle;
class ColontitleImporter;
class ContentWriteContext;
class Document;
class MultipleAction;
class OutputBuffer;
class Page;
class PageElement;
class PageResources;
class PDFFile;
class RollableAction;

// The document's headers and footers, held apart from the page content while the document is
// open: pages draw, hit-test and write them through it, edits reach it as undoable actions that
// mark the pages concerned for rewriting, and a save writes them into the pages as artifacts.
// The GUI makes one for a document and hands it over; the document owns it from then on.
//
// The list is read and changed under the manager's lock, which comes after a page's lock and
// before a header's own locks; it is never held while a page loads or an action runs.
//
// While a save writes the pages, pages that are parsed again are not searched for headers to
// import (they are being written with them) but lose the ones the manager already holds.
class CoreColontitleMng {
public:
    explicit CoreColontitleMng(Document& document);
    virtual ~CoreColontitleMng();
    CoreColontitleMng(const CoreColontitleMng&) = delete;
    CoreColontitleMng& operator=(const CoreColontitleMng&) = delete;

    Document& GetDocument() const noexcept { return document_; }
    bool GetImportOnLoad() const noexcept { return importOnLoad_.load(); }
    void SetImportOnLoad(bool on) noexcept { importOnLoad_.store(on); }
    bool GetStripOnLoad() const noexcept { return stripOnLoad_.load(); }
    void SetStripOnLoad(bool on) noexcept { stripOnLoad_.store(on); }
    ColontitleImporter& GetImporter() const noexcept { return *importer_; }

    // The headers and footers in drawing order, as they are now. Held under LockList, the
    // headers stay in the list while they are used.
    std::vector<Colontitle*> GetColontitles() const;
    std::unique_lock<std::recursive_mutex> LockList() const { return std::unique_lock(mutex_); }
    bool IsEmpty() const;
    // Takes the header into the list before the index (-1 and past the end append).
    void InsertColontitle(std::unique_ptr<Colontitle> colontitle, int32_t index = -1);
    // Takes the header out of the list (no longer active or hovered); null when it is not there.
    std::unique_ptr<Colontitle> RemoveColontitle(const Colontitle* colontitle);
    // Index in the list; the count when absent.
    size_t IndexOf(const Colontitle* colontitle) const;

    Colontitle* GetActiveColontitle() const;
    Colontitle* GetHoverColontitle() const;
    // Neither active nor hovered.
    void ClearActive();

    // Called at the end of every page load, under the page's content lock: the page's
    // artifacts become headers (while imports are on), and those equal to a header leave it
    // (while a save strips them).
    virtual void OnPageLoaded(Page& page);
    // Called when the thread that parsed a page holds none of its locks any more: the import
    // of the pages parsed runs here.
    void AfterPageLoaded();
    // Every header that applies to the page, in list order, after the page's content.
    virtual void DrawOnPage(DrawContext& context, const CancelFlag& cancel, Page& page);
    void UpdateOnPage(Page& page);
    // One artifact per header that applies to the page, in list order.
    void WriteToPage(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                     PDFFile& file, Page& page);
    // From the last header to the first; the hit element goes to `hit`.
    bool HitTest(const Math::Point& point, PageElement*& hit, Page& page);
    // The frame of the active header, else of the hovered one, when it stands on the page; the
    // surface's transform is the view's.
    virtual void DrawSelection(DrawContext& context, Page& page);
    void DrawSelection(Graphics::Surface& surface, const Math::Matrix& matrix, int32_t pageIndex);

    // The first header that holds the element.
    Colontitle* FindOwner(const PageElement* element) const;
    void ActivateOwner(const PageElement* element);
    // From the last header to the first: one hit by its elements, else one whose grown bounds
    // hold the point.
    Colontitle* FindAt(const Math::Point& point, const Math::Matrix& matrix, int32_t pageCode);
    // Index -1 clears both the selection and the hover and answers true; otherwise answers
    // whether the active header changed.
    bool SelectAt(const Math::Point& point, int32_t pageIndex, const Math::Matrix& matrix);
    bool HoverAt(const Math::Point& point, int32_t pageIndex, const Math::Matrix& matrix);
    // The owner's pages; empty without an owner.
    std::vector<Page*> GetPagesOfElement(const PageElement* element) const;
    void GetAllPages(std::vector<Page*>& pages) const;

    // Pages are drawn again and written at the next save: all of them, or those the header
    // stands on (all for a null header or with `all`).
    void MarkAllPagesChanged();
    void MarkPagesChanged(const Colontitle* colontitle, bool all);
    void MarkPagesOfElementChanged(const PageElement* element, bool all);

    // Records the action in the document's history, wrapped so that every page is marked; then
    // applies it, or only marks the pages. False without headers: the action stays the caller's
    // (and is handed back in `action`).
    bool AddAction(std::unique_ptr<RollableAction>& action, bool apply);
    bool AddActionToGroup(std::unique_ptr<RollableAction>& action, MultipleAction& group,
                          bool apply);
    // The same for an action on the element's owner, marking its pages; false without an owner.
    bool AddElementAction(const PageElement* element, std::unique_ptr<RollableAction>& action,
                          bool apply);
    // Deletes the image from its owner as an undoable action.
    void DeleteImage(PageElement* element);
    // The same action applied but not recorded; null without an owner.
    std::unique_ptr<RollableAction> MakeDeleteImageAction(PageElement* element);
    // One step later (forward) or earlier in its owner's drawing order, as an undoable action.
    bool MoveImage(PageElement* element, bool forward);
    bool CanMoveImage(const PageElement* element, bool forward) const;

    // Before the pages are written: the form of every header is built.
    void BuildForms();
    // After a save that failed or went to a copy: the forms go, the headers stay.
    void ReleaseForms();
    // After a save the document reads from: the headers are in the written pages now, and go
    // from the list; they come back when the pages are parsed again.
    void Clear();

private:
    int32_t PageCodeOf(Page& page) const;

    Document& document_;
    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Colontitle>> colontitles_;
    std::atomic<bool> importOnLoad_{true};
    std::atomic<bool> stripOnLoad_{false};
    Colontitle* active_ = nullptr;
    Colontitle* hover_ = nullptr;
    std::unique_ptr<ColontitleImporter> importer_;
};

}  // namespace Core
