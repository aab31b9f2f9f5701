// pdfcore extract FILE NAME DIR: writes the attachment of that name (UTF-8) into the folder,
// under its file name made safe, and prints the path written.
#include <filesystem>
#include <ostream>

#include "common/strings/string_helpers.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/syntax/parser/pdf_file.h"
#include "tools/pdfcore/attachment_support.h"
#include "tools/pdfcore/commands.h"

namespace PdfcoreTool {

int RunExtract(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 3) {
        err << "usage: pdfcore extract FILE NAME DIR\n";
        return 2;
    }
    Core::PDFFile file;
    Core::EmbeddedFileManager attachments(file, nullptr);
    if (!LoadAttachments(file, attachments, arguments[0], err)) {
        return 1;
    }
    const std::u16string name = StringHelpers::FromUtf8(arguments[1]);
    if (attachments.Find(name) == nullptr) {
        err << "pdfcore: no attachment named " << arguments[1] << "\n";
        return 1;
    }
    const std::filesystem::path folder(arguments[2]);
    if (!attachments.SaveAs(name, folder)) {
        err << "pdfcore: cannot write the attachment into " << arguments[2] << "\n";
        return 1;
    }
    const std::vector<uint8_t> fileName = StringHelpers::ToUtf8(
        Core::EmbeddedFileManager::SafeFileName(attachments.GetFileName(name)));
    out << (folder / std::string(fileName.begin(), fileName.end())).string() << '\n';
    return 0;
}

}  // namespace PdfcoreTool
