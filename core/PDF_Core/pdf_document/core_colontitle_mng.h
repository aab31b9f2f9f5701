#pragma once

namespace Core {

class Document;
class Page;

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
