#pragma once

#include "elements/draw_context.h"
#include "geometry/point.h"

namespace Core {

class ContentWriteContext;
class Document;
class OutputBuffer;
class Page;
class PageElement;
class PageResources;
class PDFFile;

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

private:
    Document& document_;
    bool importOnLoad_ = true;
    bool stripOnLoad_ = false;
};

}  // namespace Core
