#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace Core {
class CPDF_Root;
class Paragraph;
class PDFFile;
class PDFPageTree;
class PDFPageLabels;
}  // namespace Core

namespace PdfcoreTool {

// The catalog and page tree of a loaded file, as the engine document builds them.
struct DocumentStructure {
    DocumentStructure();
    ~DocumentStructure();

    std::unique_ptr<Core::CPDF_Root> root;
    std::unique_ptr<Core::PDFPageTree> pages;
};

// Builds the catalog and the page tree; on failure reports the engine's code and report text
// and answers false.
bool LoadStructure(Core::PDFFile& file, DocumentStructure& structure, std::ostream& err);

// The page labels of the document; a label dictionary of the wrong form gives no labels, as
// in the engine document.
std::unique_ptr<Core::PDFPageLabels> LoadLabels(Core::PDFFile& file,
                                                const DocumentStructure& structure);

// The entries of the document information dictionary, one "  Key: text" line each.
void PrintInfoEntries(Core::PDFFile& file, std::ostream& out);

// UTF-8 of a UTF-16 text.
std::string Utf8(const std::u16string& text);

// A paragraph's words without their spaces, joined by one space; words that are only a space
// add nothing.
std::u16string ParagraphLine(const Core::Paragraph& paragraph);

}  // namespace PdfcoreTool
