// pdfcore remove FILE RANGE OUT: removes the pages RANGE lists (numbered from 1) and saves the
// result to OUT.
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "engine/document/model/page.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

int RunRemove(const std::vector<std::string>& arguments, std::ostream& /*out*/, std::ostream& err) {
    if (arguments.size() != 3) {
        err << "usage: pdfcore remove FILE RANGE OUT\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    const std::vector<uint32_t> pages = PageIndexes(arguments[1], document.GetPageCount());
    if (pages.empty()) {
        err << "pdfcore: " << PageRangeFault(arguments[1], document.GetPageCount()) << "\n";
        return 2;
    }
    // Each page once, from the last, so that the indexes still to come stay valid.
    const std::set<uint32_t, std::greater<>> unique(pages.begin(), pages.end());
    if (unique.size() >= static_cast<size_t>(document.GetPageCount())) {
        err << "pdfcore: a document keeps at least one page\n";
        return 1;
    }
    for (uint32_t index : unique) {
        document.RemovePage(static_cast<int32_t>(index));
    }
    return SaveDocument(document, arguments[2], err) ? SavedStatus(document) : 1;
}

}  // namespace PdfcoreTool
