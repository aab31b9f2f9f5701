// pdfcore zad IN OUT: a copy of IN that cannot be printed, as Save As writes a ".zad" file.
// pdfcore images IN TARGET: every page of IN as an image file in the new folder named like
// TARGET without its extension, the extension choosing the format, as Save As writes them.
// pdfcore thumbnail IN [OUT.png]: the name of IN's recent-document picture, and the picture.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_image_export.h"
#include "engine/document/model/recent_thumbnail.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/security/encryption/zad_security.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/utf8/utf8.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace fs = std::filesystem;

int RunZad(const std::vector<std::string>& arguments, std::ostream& /*out*/, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore zad IN OUT\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    const std::shared_ptr<Core::CryptSystem> crypt = document.GetFile().GetCryptSystem();
    if (crypt == nullptr) {
        err << "pdfcore: " << arguments[0] << " has no security handler\n";
        return 1;
    }
    SaveContext context;
    Core::SaveResult result = Core::kSaveCancelled;
    {
        const Core::ZadSecurityScope zad(*crypt, true);
        result = document.SaveCopy(arguments[1], false, false, context, Core::FileInfoDefaults{});
    }
    if (result != Core::kSaved) {
        ReportSaveFailure(document, arguments[1], result, err);
        return 1;
    }
    return ReportSaveLosses(document.GetSaveLosses(), arguments[1], err);
}

int RunImages(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore images IN TARGET.png|.jpg|.gif|.bmp\n";
        return 2;
    }
    const fs::path target = arguments[1];
    const std::string extension = target.extension().string();
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg" && extension != ".gif" &&
        extension != ".bmp") {
        err << "pdfcore: " << target.string() << ": the extension chooses the format: .png, .jpg, "
            << ".gif or .bmp\n";
        return 2;
    }
    fs::path folder = target;
    folder.replace_extension();
    std::error_code error;
    if (fs::exists(folder, error)) {
        err << "pdfcore: " << folder.string() << " exists; nothing is written\n";
        return 1;
    }
    if (!fs::create_directories(folder, error)) {
        err << "pdfcore: cannot make the folder " << folder.string() << ": " << error.message()
            << "\n";
        return 1;
    }
    std::unique_ptr<EngineSession> engine;
    try {
        engine = std::make_unique<EngineSession>();
    } catch (const std::exception& e) {
        err << "pdfcore: the engine cannot start: " << e.what() << "\n";
        return 1;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    Core::PageImageExport files(folder / (target.stem().string() + "_"), extension);
    int status = 0;
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        const std::u16string label = Core::PageImageExport::LabelOf(document, i);
        const fs::path file = files.NextFile(label, i);
        std::string why;
        if (Core::PageImageExport::WritePage(document, i, file, why)) {
            out << file.string() << "\n";
        } else {
            std::string name;
            Platform::Utf8::Encode(Core::PageImageExport::PageName(label, i), name);
            err << "pdfcore: cannot save page " << name << ": " << why << "\n";
            status = 1;
        }
        // A long file is drawn in the memory of one page.
        if (Core::Page* page = document.GetPageRepository().Find(i)) {
            page->Unload(false);
        }
    }
    return status;
}

int RunThumbnail(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty() || arguments.size() > 2) {
        err << "usage: pdfcore thumbnail IN [OUT.png]\n";
        return 2;
    }
    // The picture is a PNG, whatever name it is given.
    if (arguments.size() == 2 && fs::path(arguments[1]).extension() != ".png") {
        err << "pdfcore: " << arguments[1] << ": the picture is written as PNG: OUT must end in "
            << ".png\n";
        return 2;
    }
    // The name belongs to a file that opens: one that does not has no picture.
    if (!CanRead(arguments[0], err)) {
        return 1;
    }
    out << Core::RecentThumbnail::FileName(arguments[0]) << "\n";
    if (arguments.size() == 1) {
        return 0;
    }
    std::unique_ptr<EngineSession> engine;
    try {
        engine = std::make_unique<EngineSession>();
    } catch (const std::exception& e) {
        err << "pdfcore: the engine cannot start: " << e.what() << "\n";
        return 1;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    std::string why;
    if (!Core::RecentThumbnail::Write(document, arguments[1], why)) {
        err << "pdfcore: cannot write the picture: " << why << "\n";
        return 1;
    }
    return 0;
}

}  // namespace PdfcoreTool
