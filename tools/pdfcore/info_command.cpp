// pdfcore info FILE: the structure the reader found.
#include <ostream>

#include "objects/pdf_object.h"
#include "parser/pdf_file.h"
#include "parser/xref_table.h"
#include "security/crypt_system.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

int RunInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore info FILE\n";
        return 2;
    }
    Core::PDFFile file;
    if (!LoadFile(file, arguments[0], err)) {
        return 1;
    }
    const Core::CPDF_Xref_Table& table = *file.GetXrefTable();
    out << "version: " << int{file.GetMajorVersion()} << "." << int{file.GetMinorVersion()} << "\n";
    out << "header offset: " << file.GetHeaderOffset() << "\n";
    out << "startxref: " << file.GetStartxrefOffset() << "\n";
    const std::vector<int64_t> sections = file.GetXrefOffsets();
    out << "sections: " << sections.size() << "\n";
    for (int64_t offset : sections) {
        out << "  at " << offset << "\n";
    }
    size_t classic = 0;
    size_t compressed = 0;
    table.ForEachEntry([&](uint32_t, const Core::XrefEntry& entry) {
        if (entry.type == 1) {
            ++classic;
        } else if (entry.type == 2) {
            ++compressed;
        }
    });
    out << "entries: " << table.CountInUse() << " (" << classic << " at offsets, " << compressed
        << " in object streams)\n";
    out << "trailer:\n";
    out << "  Size: " << table.GetSize() << "\n";
    out << "  Root: " << ObjectText(table.GetRoot()) << "\n";
    out << "  Info: " << ObjectText(table.GetInfo()) << "\n";
    out << "  Encrypt: " << ObjectText(table.GetEncrypt()) << "\n";
    out << "  ID: " << ObjectText(table.GetID()) << "\n";
    out << "encrypted: " << (file.GetCryptSystem()->HasSecurityHandler() ? "yes" : "no") << "\n";
    PrintInfoEntries(file, out);
    return 0;
}

}  // namespace PdfcoreTool
