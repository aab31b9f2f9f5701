#include "tools/pdfcore/attachment_support.h"

#include <ostream>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/name_tree_map.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

bool LoadAttachments(Core::PDFFile& file, Core::EmbeddedFileManager& attachments,
                     const std::string& path, std::ostream& err) {
    if (!LoadFile(file, path, err)) {
        return false;
    }
    Core::NameTreeMap embeddedFiles;
    const Core::PDFObject* root = file.GetXrefTable()->GetRoot();
    const auto* catalog = root == nullptr ? nullptr : root->As<Core::PDFObjectDictionary>(file);
    const Core::PDFObject* names = catalog == nullptr ? nullptr : catalog->GetObject("Names");
    const auto* namesDictionary =
        names == nullptr ? nullptr : names->As<Core::PDFObjectDictionary>(file);
    if (namesDictionary != nullptr) {
        embeddedFiles.Load(namesDictionary->GetObject("EmbeddedFiles"), file);
    }
    try {
        attachments.Load(embeddedFiles);
    } catch (const std::exception& e) {
        err << "pdfcore: cannot read the attachments of " << path << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace PdfcoreTool
