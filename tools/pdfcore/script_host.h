#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/scripting/runtime/document_host.h"

namespace JSApi {
class DocumentScriptContext;
}

namespace PdfcoreTool {

class ToolDocument;

// The host of a document's scripts in the tool: the document, no view; the requests that a
// view or a user would answer are written to the output.
class ToolScriptHost final : public JSApi::DocumentHost {
public:
    ToolScriptHost(ToolDocument& document, std::filesystem::path path, std::ostream& out);

    Core::Document* GetScriptDocument() override;
    std::u16string GetScriptPathName() override;
    bool HasScriptView() override { return false; }
    int32_t GetViewPage() override { return 0; }
    void GoToViewPage(uint32_t) override {}
    float GetViewZoom() override { return 0.0f; }
    void SetViewZoom(float) override {}
    void ShowInsertedPage(int32_t page) override;
    // Runs the list's scripts in the document's context.
    void RunScriptActions(Core::PDFActionTree& actions) override;
    void CloseAfterScript() override;
    bool IsPrintAllowed() override { return true; }
    void PrintDocument() override;
    void MailDocument(const std::u16string& to, const std::u16string& cc, const std::u16string& bcc,
                      const std::u16string& subject, const std::u16string& message) override;
    std::filesystem::path GetEmptyTemplatePath() override;

    void SetContext(JSApi::DocumentScriptContext* context) { context_ = context; }

private:
    ToolDocument& document_;
    std::filesystem::path path_;
    std::ostream& out_;
    JSApi::DocumentScriptContext* context_ = nullptr;
};

}  // namespace PdfcoreTool
