// pdfcore copy IN OUT: loads a file and writes it anew through the file writer.
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

namespace fs = std::filesystem;

// Writes `file` into a new file beside `target` and puts it in place only when the save is
// complete, so that a failed save leaves no partial target behind and IN may equal OUT.
bool SaveTo(Core::PDFFile& file, const fs::path& target, std::ostream& err) {
    const fs::path partial = target.parent_path() / ("." + target.filename().string() + "." +
                                                     Core::PDFCore::NewGuidName() + ".part");
    bool saved = false;
    {
        // Closed without a flush to disk, as other tools leave their output to the system.
        Core::File output;
        if (!output.Create(partial)) {
            // The hidden file beside it is ours: the reason is the folder's.
            err << "pdfcore: cannot write " << target.string() << ": "
                << std::generic_category().message(output.GetOpenError()) << "\n";
            return false;
        }
        try {
            SaveContext context;
            saved = file.Save(output, context);
        } catch (const Core::CCore_Exception& e) {
            // The object that stopped the writer, with its reason, when one did.
            err << "pdfcore: cannot write " << target.string() << ": "
                << (file.GetSaveFailure().empty() ? FailureText(e) : file.GetSaveFailure()) << "\n";
        }
    }
    std::error_code error;
    if (saved) {
        fs::rename(partial, target, error);
        if (error) {
            err << "pdfcore: cannot replace " << target.string() << ": " << error.message() << "\n";
            saved = false;
        }
    }
    if (!saved) {
        fs::remove(partial, error);
    }
    return saved;
}

}  // namespace

int RunCopy(const std::vector<std::string>& arguments, std::ostream& /*out*/, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore copy IN OUT\n";
        return 2;
    }
    Core::PDFFile file;
    if (!LoadFile(file, arguments[0], err)) {
        return 1;
    }
    if (!SaveTo(file, arguments[1], err)) {
        return 1;
    }
    std::vector<std::string> losses;
    for (const Core::PDFFile::LostObject& lost : file.GetSaveLosses()) {
        losses.push_back("object " + std::to_string(lost.number) + " " +
                         std::to_string(lost.generation) + ": cannot be read: " + lost.reason);
    }
    return ReportSaveLosses(losses, arguments[1], err);
}

}  // namespace PdfcoreTool
