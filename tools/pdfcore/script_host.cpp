/*
 * Gives a document's scripts an environment without a window, so that whatever they ask of a
 * viewer or a user becomes a line on one output stream. Path and document queries are answered
 * from the constructor's arguments, while action lists go back into the script engine through a
 * context set separately. The document and the stream are held by reference and must outlive the
 * host.
 */
#include "tools/pdfcore/script_host.h"

#include <ostream>

#include "app/scripting/runtime/document_script_context.h"
#include "common/strings/string_helpers.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

namespace {

std::string Utf8Text(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

ToolScriptHost::ToolScriptHost(ToolDocument& document, std::filesystem::path path,
                               std::ostream& out)
    : document_(document), path_(std::move(path)), out_(out) {}

Core::Document* ToolScriptHost::GetScriptDocument() {
    return &document_;
}

std::u16string ToolScriptHost::GetScriptPathName() {
    return StringHelpers::FromUtf8(std::filesystem::absolute(path_).string());
}

void ToolScriptHost::ShowInsertedPage(int32_t page) {
    out_ << "show page " << page << "\n";
}

// The context arrives through SetContext after construction, so until then a list of actions is
// dropped silently rather than run.
void ToolScriptHost::RunScriptActions(Core::PDFActionTree& actions) {
    if (context_ != nullptr)
        JSApi::RunJavaScriptActions(*context_, actions);
}

void ToolScriptHost::CloseAfterScript() {
    out_ << "close requested\n";
}

void ToolScriptHost::PrintDocument() {
    out_ << "print requested\n";
}

void ToolScriptHost::MailDocument(const std::u16string& to, const std::u16string& cc,
                                  const std::u16string& bcc, const std::u16string& subject,
                                  const std::u16string& message) {
    out_ << "mail to=" << Utf8Text(to) << " cc=" << Utf8Text(cc) << " bcc=" << Utf8Text(bcc)
         << " subject=" << Utf8Text(subject) << " message=" << Utf8Text(message) << "\n";
}

std::filesystem::path ToolScriptHost::GetEmptyTemplatePath() {
    return {};
}

}  // namespace PdfcoreTool
