// pdfcore rewrite IN OUT: loads every page of IN, writes every page's content back from its
// elements and saves the document to OUT.
#include <ostream>
#include <string>

#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

int RunRewrite(const std::vector<std::string>& arguments, std::ostream& /*out*/,
               std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore rewrite IN OUT\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    return SaveDocument(document, arguments[1], err, true) ? SavedStatus(document) : 1;
}

}  // namespace PdfcoreTool
