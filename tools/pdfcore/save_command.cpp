// pdfcore save IN OUT: loads IN as an engine document and saves it to OUT with SaveAs.
#include <ostream>
#include <string>

#include "base/core_exception.h"
#include "document/file_info.h"
#include "parser/pdf_file.h"
#include "parser/save_context.h"
#include "pdf_document/document.h"
#include "security/crypt_system.h"
#include "tools/pdfcore/commands.h"

namespace PdfcoreTool {

namespace {

// A document opened without asking anyone: only files that the empty password opens.
class ToolDocument final : public Core::Document {
public:
    bool RequestPassword() override {
        const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
        return crypt == nullptr || crypt->Authenticate(u"");
    }
};

const char* Explain(Core::SaveResult result) {
    switch (result) {
        case Core::kTargetNotWritable:
            return "the target cannot be created or replaced";
        case Core::kTemporaryFileFailed:
            return "the new file cannot be created beside the target";
        case Core::kSaveCancelled:
            return "the document could not be written";
        case Core::kWriteFailed:
            return "writing the new file failed";
        case Core::kReplaceFailed:
            return "the new file could not take the target's place";
        case Core::kSavedNotReopened:
            return "saved, but the saved file cannot be opened again";
        default:
            return "the save failed";
    }
}

}  // namespace

int RunSave(const std::vector<std::string>& arguments, std::ostream& /*out*/, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore save IN OUT\n";
        return 2;
    }
    ToolDocument document;
    try {
        if (!document.Load(arguments[0], Core::FileInfoDefaults{})) {
            err << "pdfcore: " << arguments[0] << " needs a password\n";
            return 1;
        }
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: cannot load " << arguments[0] << ": error code " << e.GetCode() << "\n"
            << e.what();
        return 1;
    } catch (const std::exception& e) {
        err << "pdfcore: cannot load " << arguments[0] << ": " << e.what() << "\n";
        return 1;
    }
    SaveContext context;
    const Core::SaveResult result =
        document.SaveAs(arguments[1], false, false, context, Core::FileInfoDefaults{});
    if (result != Core::kSaved) {
        err << "pdfcore: cannot save " << arguments[1] << ": " << Explain(result) << " (status "
            << static_cast<uint32_t>(result) << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace PdfcoreTool
