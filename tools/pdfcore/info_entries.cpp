// The document information part of pdfcore info.
#include <ostream>

#include "engine/document/structure/file_info.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tools/pdfcore/document_support.h"

namespace PdfcoreTool {

void PrintInfoEntries(Core::PDFFile& file, std::ostream& out) {
    Core::PDFObject* value = file.GetXrefTable()->GetInfo();
    const Core::PDFObjectDictionary* dictionary =
        value == nullptr ? nullptr : value->AsDictionary(file);
    const Core::FileInfo info(file, dictionary, {});
    out << "info:\n";
    const std::pair<const char*, const std::u16string*> texts[] = {
        {"Title", &info.GetTitle()},     {"Author", &info.GetAuthor()},
        {"Subject", &info.GetSubject()}, {"Keywords", &info.GetKeywords()},
        {"Creator", &info.GetCreator()}, {"Producer", &info.GetProducer()},
        {"Trapped", &info.GetTrapped()},
    };
    for (const auto& [key, text] : texts) {
        if (!text->empty()) {
            out << "  " << key << ": " << Utf8(*text) << "\n";
        }
    }
    if (!info.GetCreationDateText().empty()) {
        out << "  CreationDate: " << Utf8(info.GetCreationDateText()) << " ("
            << info.GetCreationDate() << ")\n";
    }
    if (!info.GetModificationDateText().empty()) {
        out << "  ModDate: " << Utf8(info.GetModificationDateText()) << " ("
            << info.GetModificationDate() << ")\n";
    }
}

}  // namespace PdfcoreTool
