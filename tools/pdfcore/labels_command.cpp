// pdfcore labels FILE: the page number and the label of every page.
#include <ostream>

#include "engine/document/structure/pdf_page_labels.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/syntax/parser/pdf_file.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

int RunLabels(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore labels FILE\n";
        return 2;
    }
    Core::PDFFile file;
    DocumentStructure structure;
    if (!LoadFile(file, arguments[0], err) || !LoadStructure(file, structure, err)) {
        return 1;
    }
    std::unique_ptr<Core::PDFPageLabels> labels = LoadLabels(file, structure);
    const int32_t count = structure.pages->GetRoot()->GetPageCount();
    for (int32_t page = 1; page <= count; ++page) {
        out << page;
        // A document without labels shows page numbers only.
        if (labels->IsLoaded()) {
            out << " " << Utf8(labels->GetLabel(page));
        }
        out << "\n";
    }
    return 0;
}

}  // namespace PdfcoreTool
