#pragma once

#include <iosfwd>
#include <string>

namespace Core {
class CoreColontitleMng;
}

namespace PdfcoreTool {

class ToolDocument;

// Gives the document a header and footer manager, as the program's documents have, and
// parses every page through it so that the headers and footers its pages carry are read back.
// Null after reporting a page of the file that cannot be parsed.
Core::CoreColontitleMng* ReadHeadersAndFooters(ToolDocument& document, const std::string& file,
                                               std::ostream& err);

}  // namespace PdfcoreTool
