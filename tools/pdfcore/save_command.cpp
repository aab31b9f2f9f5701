// pdfcore save IN OUT: loads IN as an engine document and saves it to OUT with SaveAs.
#include <ostream>
#include <string>

#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

int RunSave(const std::vector<std::string>& arguments, std::ostream& /*out*/, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore save IN OUT\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    return SaveDocument(document, arguments[1], err) ? 0 : 1;
}

}  // namespace PdfcoreTool
