#pragma once

#include <memory>
#include <vector>

#include "elements/draw_context.h"
#include "geometry/point.h"
#include "pdf_document/colontitle.h"

namespace Core {

class ContentWriteContext;
class Document;
class OutputBuffer;
class Page;
class PageElement;
class PageResources;
class PDFFile;
class RollableAction;

// The document's headers, footers and backgrounds, as far as loading and saving the document
// drive them. The GUI makes one for a document and hands it over; the document owns it from
// then on.
//
// While a save writes the pages, pages that are parsed again are not searched for headers to
// import (they are being written with them) but lose the ones the manager already holds.
class CoreColontitleMng {
public:
    explicit CoreColontitleMng(Document& document) : document_(document) {}
    virtual ~CoreColontitleMng();
    CoreColontitleMng(const CoreColontitleMng&) = delete;
    CoreColontitleMng& operator=(const CoreColontitleMng&) = delete;

    Document& GetDocument() const noexcept { return document_; }
    bool GetImportOnLoad() const noexcept { return importOnLoad_; }
    void SetImportOnLoad(bool on) noexcept { importOnLoad_ = on; }
    bool GetStripOnLoad() const noexcept { return stripOnLoad_; }
    void SetStripOnLoad(bool on) noexcept { stripOnLoad_ = on; }

    // Called at the end of every page load.
    virtual void OnPageLoaded(Page& page);
    // Appends the content operators of the page's items to a page content being written.
    virtual void WriteContent(OutputBuffer& out, PageResources& resources,
                              ContentWriteContext& context, PDFFile& file, Page& page);
    // Whether an item of the page lies at the point (page space); the item's element goes to
    // `hit`.
    virtual bool HitTest(const Math::Point& point, PageElement*& hit, Page& page);
    // Draws the page's headers, footers and backgrounds onto the context's surface, in page
    // space.
    virtual void DrawPage(DrawContext& context, const CancelFlag& cancel, Page& page);
    // Draws the selection of the item being edited when it stands on this page.
    virtual void DrawSelection(DrawContext& context, Page& page);
    // The pages the item stands on (all of them, or every second one by its kind) are drawn
    // again and written at the next save.
    virtual void RefreshItem(const void* item, bool allPages);
    // Before the pages are written: the form of every header and footer is built.
    virtual void BuildForms();
    // After the pages are written: the written headers and footers are released; they come
    // back when the pages are parsed again.
    virtual void Clear();

    // The header and footer sets in order; the manager owns those in its list (a set whose
    // creation is undone belongs to the undone action).
    std::vector<std::unique_ptr<Colontitle>>& GetColontitles() noexcept { return colontitles_; }
    // The set being edited; null when none is.
    Colontitle* GetActiveColontitle() const noexcept { return active_; }
    void SetActiveColontitle(Colontitle* colontitle) noexcept { active_ = colontitle; }
    // The set of the list that holds the element; null when none does.
    Colontitle* FindColontitleOf(const PageElement* element) const;
    // Every page the set stands on (every page when asked, or without a set) is drawn anew and
    // written at the next save.
    void RefreshPages(const Colontitle* colontitle, bool allPages);
    // Records an edit of the headers and footers as a whole (AddAction) or of the set that
    // holds the element (AddElementAction) in the document's history, wrapped so that the set's
    // pages follow it; then applies it when asked, and otherwise, the change being made, only
    // refreshes the pages. False, with the action left to the caller, when no set is being
    // edited or none holds the element.
    bool AddAction(std::unique_ptr<RollableAction>& action, bool apply);
    bool AddElementAction(std::unique_ptr<RollableAction>& action, const PageElement* element,
                          bool apply);

private:
    bool Record(std::unique_ptr<RollableAction>& action, Colontitle* colontitle, bool apply);

    Document& document_;
    bool importOnLoad_ = true;
    bool stripOnLoad_ = false;
    std::vector<std::unique_ptr<Colontitle>> colontitles_;
    Colontitle* active_ = nullptr;
};

}  // namespace Core
