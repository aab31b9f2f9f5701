/*
 * Answers a script's alert at once, without waiting for anyone: the title is dropped, the message
 * goes out as UTF-8, and an empty button list gives 0.
 */
#include "tools/pdfcore/tool_script_user_interface.h"

#include <ostream>

#include "common/strings/string_helpers.h"

namespace PdfcoreTool {

int32_t ToolScriptUserInterface::Alert(const std::u16string&, const std::u16string& message,
                                       const std::vector<int32_t>& buttons) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(message);
    out_ << "alert: " << std::string(bytes.begin(), bytes.end()) << "\n";
    return buttons.empty() ? 0 : buttons.front();
}

}  // namespace PdfcoreTool
