// pdfcore post URL FILE [TYPE]: sends the file's bytes to an HTTP or HTTPS address as one POST
// with the content type (application/pdf unless given), as a form submission of the whole
// document does; a transfer that fails is an error.
#include <ostream>
#include <string>
#include <vector>

#include "engine/document/startup/pdf_core.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

int RunPost(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2 && arguments.size() != 3) {
        err << "usage: pdfcore post URL FILE [TYPE]\n";
        return 2;
    }
    const std::string type = arguments.size() == 3 ? arguments[2] : "application/pdf";
    if (!CanRead(arguments[1], err))
        return 1;
    if (!Core::PDFCore::PostFile(arguments[0], arguments[1], type)) {
        err << "pdfcore: the transfer to " << arguments[0] << " failed\n";
        return 1;
    }
    out << "posted " << arguments[1] << " as " << type << "\n";
    return 0;
}

}  // namespace PdfcoreTool
