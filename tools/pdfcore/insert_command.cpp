// pdfcore insert DST SRC RANGE OUT: copies the pages of SRC that RANGE lists (numbered from 1,
// in the order given) after the last page of DST and saves the result to OUT.
#include <ostream>
#include <string>

#include "engine/document/model/insert_page_context.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

int RunInsert(const std::vector<std::string>& arguments, std::ostream& /*out*/, std::ostream& err) {
    if (arguments.size() != 4) {
        err << "usage: pdfcore insert DST SRC RANGE OUT\n";
        return 2;
    }
    ToolDocument target;
    ToolDocument source;
    if (!LoadDocument(target, arguments[0], err) || !LoadDocument(source, arguments[1], err)) {
        return 1;
    }
    const std::vector<uint32_t> pages = PageIndexes(arguments[2], source.GetPageCount());
    if (pages.empty()) {
        err << "pdfcore: " << PageRangeFault(arguments[2], source.GetPageCount()) << "\n";
        return 2;
    }
    try {
        Core::InsertPageContext progress(static_cast<int64_t>(pages.size()));
        target.InsertPages(source, target.GetPageCount() - 1, pages, progress);
    } catch (const std::exception& e) {
        err << "pdfcore: cannot insert pages: " << e.what() << "\n";
        return 1;
    }
    return SaveDocument(target, arguments[3], err) ? SavedStatus(target) : 1;
}

}  // namespace PdfcoreTool
