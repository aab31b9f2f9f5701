#include "engine/document/structure/pdf_page_tree_element.h"

#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/dictionary_outline.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

PdfPageTreeElement::PdfPageTreeElement(Kind kind, const PDFObjectReference& ownReference,
                                       PDFPageNode* parent)
    : kind_(kind),
      ownReference_(ownReference.GetObjectNumber(), ownReference.GetGeneration()),
      parentNode_(parent) {}

PdfPageTreeElement::~PdfPageTreeElement() = default;

std::unique_ptr<PdfPageTreeElement> PdfPageTreeElement::Create(PDFFile& file,
                                                               const PDFObject* object,
                                                               PDFPageNode* parent,
                                                               PageTreeLoadState* state) {
    const auto* reference = DirectAs<PDFObjectReference>(object);
    if (reference == nullptr) {
        return nullptr;
    }
    if (state != nullptr && parent != nullptr && file.ReadOutline(*reference, state->outline)) {
        const DictionaryOutline& outline = state->outline;
        const DictionaryOutline::Entry* type = outline.Find("Type");
        // An indirect type, a node (read whole, with its kids) or a page that would fail: the
        // object is resolved below as always.
        const bool plain =
            type == nullptr || type->kind != DictionaryOutline::ValueKind::kReference;
        if (plain && outline.Find("Kids") == nullptr) {
            const bool isName =
                type != nullptr && type->kind == DictionaryOutline::ValueKind::kName;
            if (!isName || (type->name != "Page" && type->name != "Pages")) {
                return nullptr;
            }
            if (type->name == "Page" && PdfPage::LoadsFromOutline(outline)) {
                return std::make_unique<PdfPage>(file, *reference, parent);
            }
        }
    }
    const auto* dictionary = DirectAs<PDFObjectDictionary>(reference->Resolve(file));
    if (dictionary == nullptr) {
        return nullptr;
    }
    const auto* type = DirectAs<PDFObjectName>(ResolvedOrNull(dictionary->GetObject("Type"), file));
    const std::string typeName = type == nullptr ? std::string() : type->GetValue();
    if (typeName == "Pages" || dictionary->GetObject("Kids") != nullptr) {
        return std::make_unique<PDFPageNode>(file, *reference, *dictionary, parent, state);
    }
    if (typeName == "Page") {
        return std::make_unique<PdfPage>(file, *reference, *dictionary, parent);
    }
    return nullptr;
}

void PdfPageTreeElement::SetLoadedParent(const PDFObjectReference& parent) {
    loadedParent_ =
        std::make_unique<PDFObjectReference>(parent.GetObjectNumber(), parent.GetGeneration());
}

std::unique_ptr<PdfPageTreeElement> PdfPageTreeElement::RemoveFromParent() {
    EnsureLoaded();
    return parentNode_ == nullptr ? nullptr : parentNode_->RemovePage(this);
}

}  // namespace Core
