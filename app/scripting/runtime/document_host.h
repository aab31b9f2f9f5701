#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Core {
class Document;
class PDFActionTree;
}  // namespace Core

namespace JSApi {

// What a document's scripts reach of the program: the document, its view and the operations
// of its controller. The program's document controller is one; the command-line tool and the
// tests give their own. Answers for what a host lacks: null, empty, 0 or false.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // The engine document; null when the host has none.
    virtual Core::Document* GetScriptDocument() = 0;
    // The document's full path; empty for one never saved.
    virtual std::u16string GetScriptPathName() = 0;

    // Whether there is a view to show the document in, and its page (from 1) and zoom.
    virtual bool HasScriptView() = 0;
    virtual int32_t GetViewPage() = 0;
    // Ignores 0 and numbers above the page count.
    virtual void GoToViewPage(uint32_t page) = 0;
    virtual float GetViewZoom() = 0;
    virtual void SetViewZoom(float percent) = 0;
    // After a page was inserted: every annotation layer rebuilt, and the page (from 1) shown.
    virtual void ShowInsertedPage(int32_t page) = 0;

    // Runs an action list as the document's views do (the main view runs it, pane views not).
    virtual void RunScriptActions(Core::PDFActionTree& actions) = 0;

    // Closes the document once the running script has returned, asking to save changes.
    virtual void CloseAfterScript() = 0;
    // Whether printing is allowed, the user told once when not; then prints.
    virtual bool IsPrintAllowed() = 0;
    virtual void PrintDocument() = 0;
    virtual void MailDocument(const std::u16string& to, const std::u16string& cc,
                              const std::u16string& bcc, const std::u16string& subject,
                              const std::u16string& message) = 0;
    // The one-page document that new pages are taken from; empty when missing.
    virtual std::filesystem::path GetEmptyTemplatePath() = 0;
};

}  // namespace JSApi
