#pragma once

#include <memory>
#include <mutex>
#include <set>

class PDFDocument;
class SignaturesView;
class StubbedDocumentView;
class wxWindow;

// The per-document hub of the GUI: the document, the main window it was opened under, and the
// pane views of the document, made on first use. Always held by shared pointer.
class DocumentController : public std::enable_shared_from_this<DocumentController> {
public:
    // Remembers the main window of the GUI thread (none without one).
    explicit DocumentController(PDFDocument* document = nullptr);
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    std::shared_ptr<DocumentController> GetSharedThis() { return shared_from_this(); }

    void SetDocument(PDFDocument* document) { document_ = document; }
    PDFDocument* GetDocument() const { return document_; }
    wxWindow* GetMainWindow() const { return mainWindow_; }

    // The document's signatures view, made and kept when it has none.
    std::shared_ptr<SignaturesView> GetSignaturesView();

    // The pane views made so far.
    size_t GetPaneViewCount() const;

private:
    PDFDocument* document_ = nullptr;
    wxWindow* mainWindow_ = nullptr;
    mutable std::mutex paneLock_;
    std::set<std::shared_ptr<StubbedDocumentView>> paneViews_;
};
