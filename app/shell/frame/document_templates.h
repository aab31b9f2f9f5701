#pragma once

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>

class CChildFrame;
class DocumentController;
class PDFDocument;
class wxWindow;

// Turn paths into open documents, each with its child frame (a page of the document tabs) and
// its view. The open documents are kept here, one list for both templates; a document lives
// from its open until its close. GUI thread only.
class PDFDocumentTemplate {
public:
    // What the templates need of the program.
    struct Context {
        // The document tabs, the parent of every child frame; null while there is no frame.
        std::function<wxWindow*()> tabs;
        // The controller of the document being opened.
        std::function<std::shared_ptr<DocumentController>()> currentController;
        // Selects the frame's tab and raises the main window.
        std::function<void(CChildFrame&)> activate;
        // The document leaves the program's list of open documents.
        std::function<void(PDFDocument*)> removeController;
    };

    explicit PDFDocumentTemplate(Context context);
    virtual ~PDFDocumentTemplate();
    PDFDocumentTemplate(const PDFDocumentTemplate&) = delete;
    PDFDocumentTemplate& operator=(const PDFDocumentTemplate&) = delete;

    // Opens the file as a document with its frame and view, titled after the file name
    // without extension; null when it did not open (the frame and the document are gone). A
    // file open already is brought to the front instead.
    virtual PDFDocument* OpenDocumentFile(const std::filesystem::path& path, bool visible);

    // The frame of a new document, made in the document tabs, with the view made and joined to
    // the document; null without tabs.
    CChildFrame* CreateNewFrame(PDFDocument* document);
    // The frame shown and its view's initial update run.
    void InitialUpdateFrame(CChildFrame& frame, PDFDocument& document, bool visible);

    // Closes the document: its frame and view go, then the document. Path and recent lists are
    // the document's own close.
    static void DestroyDocument(PDFDocument* document);
    static CChildFrame* FindFrame(const PDFDocument* document);
    // The frame's window went (the program ends, or the toolkit destroyed it).
    static void ForgetFrame(const CChildFrame* frame);
    static PDFDocument* FindDocument(const CChildFrame* frame);
    static size_t GetDocumentCount();
    // Every open document, in the order they opened.
    static std::list<PDFDocument*> GetDocuments();

protected:
    PDFDocument* CreateNewDocument();

    Context context_;
};

// Opens temporary PDF files that the program made from other files: the document gets no path
// and no title here, the caller names it; it is not added to the recent documents.
class TempPDFDocumentTemplate : public PDFDocumentTemplate {
public:
    using PDFDocumentTemplate::PDFDocumentTemplate;

    PDFDocument* OpenDocumentFile(const std::filesystem::path& path, bool visible) override;
};
