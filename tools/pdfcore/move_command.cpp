// pdfcore move FILE FROM TO OUT: moves page FROM (numbered from 1) to just after page TO (0:
// to the front) and saves the result to OUT.
#include <charconv>
#include <ostream>
#include <string>

#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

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
    if (!ParseNumber(arguments[1], from) || !ParseNumber(arguments[2], to) || from < 1 ||
        from > count || to < 0 || to > count) {
        err << "pdfcore: FROM must be a page from 1 to " << count << " and TO one from 0 to "
            << count << "\n";
        return 2;
    }
    document.MovePage(from - 1, to - 1);
    return SaveDocument(document, arguments[3], err) ? SavedStatus(document) : 1;
}

}  // namespace PdfcoreTool
