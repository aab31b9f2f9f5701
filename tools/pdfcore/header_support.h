#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace Core {
class CoreColontitleMng;
}

namespace PdfcoreTool {

class ToolDocument;

// Gives the document a header and footer manager, as the program's documents have, and
// parses every page through it so that the headers and footers its pages carry are read back.
// A page that cannot be parsed is passed over; its index (from 0) and the failure go into
// `unreadable`.
Core::CoreColontitleMng& ReadHeadersAndFooters(
    ToolDocument& document, std::vector<std::pair<int32_t, std::exception_ptr>>& unreadable);

}  // namespace PdfcoreTool
