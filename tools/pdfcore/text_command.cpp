// pdfcore text FILE [PAGE]: the text of every page (or of one, numbered from 1) as the page's
// text blocks hold it, in UTF-8: the blocks in order, each paragraph on a line of its words
// joined by single spaces, an empty line between blocks, and a form feed after each page.
// Each page is let go once its text is out, so a long file takes the memory of one page.
#include <charconv>
#include <mutex>
#include <ostream>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/text/blocks/text_block.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

void PrintPage(Core::Page& page, std::ostream& out) {
    page.BuildTextBlocks();
    std::lock_guard content(page.GetContentLock());
    bool first = true;
    for (const Core::TextBlock& block : page.GetTextBlocks()) {
        if (!first)
            out << "\n";
        first = false;
        for (const Core::Paragraph& paragraph : block.GetParagraphs())
            out << Utf8(ParagraphLine(paragraph)) << "\n";
    }
    out << "\f";
}

}  // namespace

int RunText(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty() || arguments.size() > 2) {
        err << "usage: pdfcore text FILE [PAGE]\n";
        return 2;
    }
    // A page that is no number from 1, or one the document does not have, is a wrong call.
    int32_t number = 0;
    if (arguments.size() == 2) {
        const std::string& text = arguments[1];
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || number < 1) {
            err << "pdfcore: PAGE is a page number from 1, not '" << text << "'\n";
            return 2;
        }
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const int32_t count = document.GetPageCount();
    int32_t first = 1;
    int32_t last = count;
    if (number > 0) {
        if (number > count) {
            err << "pdfcore: " << NoPageText(std::to_string(number), count) << "\n";
            return 2;
        }
        first = last = number;
    }
    int status = 0;
    for (int32_t number = first; number <= last; ++number) {
        // The text is the content's: the page's annotations are not read.
        Core::Page* page = LoadPage(document, number, err, Core::Page::LoadParts::kContent);
        if (page == nullptr) {
            out << "\f";
            status = 1;
            continue;
        }
        try {
            PrintPage(*page, out);
            if (!page->IsContentComplete()) {
                ReportLostContent(number, err);
                status = 1;
            }
        } catch (const Core::CCore_Exception& e) {
            err << "pdfcore: the text of page " << number << ": " << FailureText(e) << "\n";
            out << "\f";
            status = 1;
        }
        page->Unload(true);
        document.GetPageRepository().Release(number - 1);
        ReturnFreedMemoryAfterPage(number - first + 1);
    }
    return status;
}

}  // namespace PdfcoreTool
