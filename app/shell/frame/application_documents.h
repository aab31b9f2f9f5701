#pragma once

#include "app/shell/frame/document_framework.h"

// The program's own documents for the main frame: the application's list of open documents, its
// file opener and the document operations of the application document; a document closes
// through its template, without asking (the frame has asked before).
class ApplicationDocuments : public DocumentFramework {
public:
    const OpenDocumentList& GetOpenDocuments() override;
    std::shared_ptr<DocumentController> OpenFile(const std::string& path) override;
    void CloseDocument(PDFDocument* document) override;
    wxWindow* GetFirstViewWindow(PDFDocument* document) override;
    bool IsModified(PDFDocument* document) override;
    void SetModified(PDFDocument* document, bool modified) override;
    std::u16string GetTitle(PDFDocument* document) override;
    bool SaveModified(PDFDocument* document) override;
    bool SaveCopy(PDFDocument* document, const std::filesystem::path& path) override;
    void OnDocumentReady(DocumentController& controller) override;
};
