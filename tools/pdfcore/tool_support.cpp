#include "tools/pdfcore/tool_support.h"

#include <ostream>

#include "base/core_exception.h"
#include "base/output_buffer.h"
#include "objects/pdf_object.h"
#include "parser/pdf_file.h"

namespace PdfcoreTool {

bool LoadFile(Core::PDFFile& file, const std::string& path, std::ostream& err) {
    try {
        file.Load(path);
        return true;
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: cannot load " << path << ": error code " << e.GetCode() << "\n"
            << e.what();
    }
    return false;
}

std::string ObjectText(Core::PDFObject* object) {
    if (object == nullptr) {
        return "(none)";
    }
    Core::CMemory_Output_Buffer out;
    try {
        object->Save(out);
    } catch (const std::exception& e) {
        return std::string("(cannot be written: ") + e.what() + ")";
    }
    return out.GetString();
}

}  // namespace PdfcoreTool
