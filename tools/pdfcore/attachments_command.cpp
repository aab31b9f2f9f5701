// pdfcore attachments FILE: the attachments of the EmbeddedFiles name tree, a line each: the
// name in UTF-8, a tab, and the size of the file in bytes.
#include <ostream>

#include "common/strings/string_helpers.h"
#include "engine/document/filespec/embedded_file.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "tools/pdfcore/attachment_support.h"
#include "tools/pdfcore/commands.h"

namespace PdfcoreTool {

namespace {

// The size the attachment records; without one, the length of its data.
int64_t SizeOf(Core::PDFFile& file, Core::PDFFileSpecification& specification) {
    const int64_t size = specification.GetFileSize(file);
    std::shared_ptr<Core::EmbeddedFile> embedded = specification.GetPreferredEmbeddedFile();
    if (size != 0 || embedded == nullptr || embedded->GetStreamReference() == nullptr) {
        return size;
    }
    auto* stream = embedded->GetStreamReference()->As<Core::PDFObjectStream>(file);
    if (stream == nullptr) {
        return 0;
    }
    try {
        return static_cast<int64_t>(stream->GetDecodedData(file).size());
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

int RunAttachments(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore attachments FILE\n";
        return 2;
    }
    Core::PDFFile file;
    Core::EmbeddedFileManager attachments(file, nullptr);
    if (!LoadAttachments(file, attachments, arguments[0], err)) {
        return 1;
    }
    for (const std::u16string& name : attachments.GetNames()) {
        const std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(name);
        out.write(reinterpret_cast<const char*>(utf8.data()),
                  static_cast<std::streamsize>(utf8.size()));
        out << '\t' << SizeOf(file, *attachments.Find(name)) << '\n';
    }
    return 0;
}

}  // namespace PdfcoreTool
