/*
 * Opens the parts of a loaded PDF file that the tool's commands read beside the page content, and
 * turns engine text into printable form. LoadStructure goes from the trailer to the catalog and
 * from there to the page tree, and LoadLabels needs the structure it filled. Utf8 and
 * ParagraphLine stand on their own.
 */
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/tool_support.h"

#include <ostream>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_page_labels.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "engine/text/blocks/paragraph.h"
#include "platform/utf8/utf8.h"

namespace PdfcoreTool {

// Defined here, where CPDF_Root and PDFPageTree are complete: the header only declares them, and
// unique_ptr needs the full type to delete its object.
DocumentStructure::DocumentStructure() = default;
DocumentStructure::~DocumentStructure() = default;

bool LoadStructure(Core::PDFFile& file, DocumentStructure& structure, std::ostream& err) {
    Core::PDFObject* rootValue = file.GetXrefTable()->GetRoot();
    // The type test also makes the static_cast below valid; a /Root written as a direct object is
    // refused here.
    if (rootValue == nullptr || rootValue->GetType() != Core::EPOT_Reference) {
        err << "pdfcore: the trailer has no /Root reference\n";
        return false;
    }
    const auto& rootReference = static_cast<const Core::PDFObjectReference&>(*rootValue);
    auto* catalog = rootValue->AsDictionary(file);
    if (catalog == nullptr) {
        err << "pdfcore: /Root does not name a dictionary\n";
        return false;
    }
    try {
        // The catalog comes first because it supplies the reference the page tree is built from.
        // If a later step fails, root stays set although the answer is false.
        structure.root = std::make_unique<Core::CPDF_Root>(file, *catalog, rootReference);
        const Core::PDFObjectReference* pages = structure.root->GetPagesReference();
        if (pages == nullptr) {
            err << "pdfcore: the catalog has no /Pages\n";
            return false;
        }
        structure.pages = std::make_unique<Core::PDFPageTree>(file, *pages);
        return true;
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: cannot load the document structure: " << FailureText(e) << "\n";
    } catch (const std::exception& e) {
        err << "pdfcore: cannot load the document structure: " << e.what() << "\n";
    }
    return false;
}

std::unique_ptr<Core::PDFPageLabels> LoadLabels(Core::PDFFile& file,
                                                const DocumentStructure& structure) {
    // Needs a structure that LoadStructure accepted, since both root and pages are dereferenced
    // without a test.
    const Core::PDFObjectDictionary* labels = structure.root->ResolvePageLabels();
    if (labels != nullptr) {
        try {
            return std::make_unique<Core::PDFPageLabels>(
                file, labels, structure.pages->GetRoot()->GetPageCount());
        } catch (const Core::CCore_Exception&) {
        }
    }
    // Reached when there is no label dictionary and also when the engine throws on the one there
    // is.
    return std::make_unique<Core::PDFPageLabels>(file);
}

std::string Utf8(const std::u16string& text) {
    std::string bytes;
    Platform::Utf8::Encode(text, bytes);
    return bytes;
}

std::u16string ParagraphLine(const Core::Paragraph& paragraph) {
    std::u16string line;
    for (const Core::Word& word : paragraph.GetWords()) {
        std::u16string text = word.GetText();
        // Drops the last code unit, which is the space counted with the word: "cat " gives "cat",
        // and " " becomes empty and is passed over. The text must not be empty at this point.
        text.pop_back();
        if (text.empty())
            continue;
        if (!line.empty())
            line.push_back(u' ');
        line += text;
    }
    return line;
}

}  // namespace PdfcoreTool
