// pdfcore paper [ID|NAME]: a named paper size in points, inches and millimetres, or every one
// of them without an argument.
// pdfcore margins COMMAND: the four margins in inches of the ribbon command's margin preset.
#include <charconv>
#include <ostream>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/document/paper_sizes/paper_size.h"
#include "tools/pdfcore/commands.h"

namespace PdfcoreTool {

namespace {

std::string Utf8(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

bool ParseNumber(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && rest == end;
}

void Print(const Core::PaperSize& paper, std::ostream& out) {
    // In points the size a page gets from the page size command, in whole points (the size text
    // of the table keeps two decimals: Letter 612 x 791.99).
    const Math::Size points = Core::GetPaperSize(paper.id, Core::kPaperPoints);
    out << paper.id << "\t" << Utf8(paper.name) << "\t" << points.width << " x " << points.height
        << " pt";
    for (const int32_t unit : {Core::kPaperInches, Core::kPaperMillimetres})
        out << "\t" << Utf8(Core::GetPaperSizeText(paper.id, unit));
    out << "\n";
}

}  // namespace

int RunPaper(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() > 1) {
        err << "usage: pdfcore paper [ID|NAME]\n";
        return 2;
    }
    if (arguments.empty()) {
        for (const Core::PaperSize& paper : Core::GetPaperSizeTable())
            Print(paper, out);
        return 0;
    }
    int32_t id = 0;
    const Core::PaperSize paper =
        ParseNumber(arguments[0], id)
            ? Core::FindPaperById(id)
            : Core::FindPaperByName(StringHelpers::FromUtf8(arguments[0]));
    if (paper.id < 0) {
        err << "pdfcore: no paper size " << arguments[0] << "\n";
        return 1;
    }
    Print(paper, out);
    return 0;
}

int RunMargins(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    int32_t command = 0;
    if (arguments.size() != 1 || !ParseNumber(arguments[0], command)) {
        err << "usage: pdfcore margins COMMAND\n";
        return 2;
    }
    const Core::MarginPreset preset = Core::FindMarginPreset(command);
    if (preset.commandId == 0) {
        err << "pdfcore: no margin preset for command " << command << "\n";
        return 1;
    }
    out << preset.index;
    for (const float margin : preset.margins)
        out << "\t" << margin;
    out << "\n";
    return 0;
}

}  // namespace PdfcoreTool
