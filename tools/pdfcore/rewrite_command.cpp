// pdfcore rewrite IN OUT: loads every page of IN, writes every page's content back from its
// elements and saves the document to OUT.
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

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
    // A page that cannot be loaded has no elements to write back: it is kept as the file has
    // it, and named.
    std::vector<int32_t> every(static_cast<size_t>(document.GetPageCount()));
    std::iota(every.begin(), every.end(), 0);
    const int unloadable = ReportUnloadablePages(document, every, err);
    if (!SaveDocument(document, arguments[1], err, true)) {
        return 1;
    }
    return unloadable != 0 ? 1 : SavedStatus(document);
}

}  // namespace PdfcoreTool
