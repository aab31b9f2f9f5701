#pragma once

#include <filesystem>
#include <memory>
#include <string>

class DocumentController;
class OpenDocumentList;
class PDFDocument;
class wxWindow;

// What the main frame does with the open documents, through the framework's document side: the
// list of open documents, the opener, and the few operations on one document that the frame's
// requests, its close and the session's end need. The program's document classes answer it; tests
// give fakes.
class DocumentFramework {
public:
    virtual ~DocumentFramework() = default;

    virtual const OpenDocumentList& GetOpenDocuments() = 0;
    // The document opener: the controller of the opened document, empty when none opened.
    virtual std::shared_ptr<DocumentController> OpenFile(const std::string& path) = 0;
    // The framework's close of one document; it leaves the list as it closes.
    virtual void CloseDocument(PDFDocument* document) = 0;
    // The window of the document's first view, null without one.
    virtual wxWindow* GetFirstViewWindow(PDFDocument* document) = 0;
    virtual bool IsModified(PDFDocument* document) = 0;
    virtual void SetModified(PDFDocument* document, bool modified) = 0;
    virtual std::u16string GetTitle(PDFDocument* document) = 0;
    // Asks whether to save a modified document and saves it when told: false when the user
    // cancels (or the save fails), so the frame stays open.
    virtual bool SaveModified(PDFDocument* document) = 0;
    // Writes the document as it is now to the path, leaving its own path and state alone.
    virtual bool SaveCopy(PDFDocument* document, const std::filesystem::path& path) = 0;
    // The GUI-thread steps of a controller after its document loaded.
    virtual void OnDocumentReady(DocumentController& controller) = 0;
};
