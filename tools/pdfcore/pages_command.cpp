// pdfcore pages FILE: every page with its effective boxes, rotation and user unit.
#include <charconv>
#include <exception>
#include <ostream>

#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/syntax/parser/pdf_file.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

// Starts with a space and ends without a line break, so that calls chain after the page number on
// one output line.
void PrintBox(std::ostream& out, const char* name, const Math::Rectangle& box) {
    out << " " << name << " " << FloatText(box.left) << " " << FloatText(box.bottom) << " "
        << FloatText(box.right) << " " << FloatText(box.top);
}

}  // namespace

int RunPages(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore pages FILE\n";
        return 2;
    }
    // Declared before the structure read from it, so it is destroyed after it.
    Core::PDFFile file;
    DocumentStructure structure;
    // The structure is read only when the file itself has loaded; either failure ends with status
    // 1.
    if (!LoadFile(file, arguments[0], err) || !LoadStructure(file, structure, err)) {
        return 1;
    }
    int number = 0;
    int status = 0;
    for (const Core::PdfPage* page : structure.pages->CollectPages()) {
        ++number;
        if (const std::exception_ptr failure = page->GetLoadFailure()) {
            ReportUnloadablePage(number, FailureText(failure), err);
            // Kept to the end, so one bad page makes the command return 1 although the later pages
            // are still listed.
            status = 1;
            continue;
        }
        out << number;
        PrintBox(out, "media", page->GetMediaBox());
        PrintBox(out, "crop", page->GetCropBox());
        PrintBox(out, "bleed", page->GetBleedBox());
        PrintBox(out, "trim", page->GetTrimBox());
        PrintBox(out, "art", page->GetArtBox());
        out << " rotate " << page->GetRotate() << " unit " << FloatText(page->GetUserUnit())
            << "\n";
    }
    return status;
}

}  // namespace PdfcoreTool
