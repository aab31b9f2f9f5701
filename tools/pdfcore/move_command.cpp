// pdfcore move FILE FROM TO OUT: moves page FROM (numbered from 1) to just after page TO (0:
// to the front) and saves the result to OUT.
#include <charconv>
#include <ostream>
#include <string>

#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

bool ParseNumber(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end;
}

}  // namespace

int RunMove(const std::vector<std::string>& arguments, std::ostream& /*out*/, std::ostream& err) {
    if (arguments.size() != 4) {
        err << "usage: pdfcore move FILE FROM TO OUT\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    int32_t from = 0;
    int32_t to = 0;
    const int32_t count = document.GetPageCount();
    if (!ParseNumber(arguments[1], from) || from < 1 || from > count) {
        err << "pdfcore: FROM: " << NoPageText(arguments[1], count) << "\n";
        return 2;
    }
    if (!ParseNumber(arguments[2], to) || to < 0 || to > count) {
        err << "pdfcore: TO is the page it goes after, 0 to " << count << ", not '" << arguments[2]
            << "'\n";
        return 2;
    }
    document.MovePage(from - 1, to - 1);
    return SaveDocument(document, arguments[3], err) ? SavedStatus(document) : 1;
}

}  // namespace PdfcoreTool
