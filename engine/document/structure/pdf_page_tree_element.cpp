#include "engine/document/structure/pdf_page_tree_element.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/base/runtime/core_exception.h"

#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/dictionary_outline.h"
#include "engine/syntax/parser/indirect_object_store.h"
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
    const auto* dictionary = DirectAs<PDFObjectDictionary>(reference->Resolve(file));
    if (dictionary == nullptr) {
        return nullptr;
    }
    // /Type may itself be a reference; when it is missing or no name, the name stays empty and
    // /Kids alone can still make this a node.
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

namespace {

// A page that cannot be loaded, with an engine exception that says why.
std::unique_ptr<PdfPageTreeElement> UnreadablePage(PDFFile& file,
                                                   const PDFObjectReference& reference,
                                                   PDFPageNode& parent, const std::string& why,
                                                   std::unique_ptr<PDFObject> kid = nullptr) {
    std::exception_ptr failure;
    try {
        // Thrown and caught at once to obtain an exception_ptr that the page can hold, so the load
        // goes on while the reason is kept.
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, why);
    } catch (...) {
        failure = std::current_exception();
    }
    return std::make_unique<PdfPage>(file, reference, &parent, std::move(failure), std::move(kid));
}

// Number and generation as in "12 0", for messages.
std::string ObjectName(const PDFObjectReference& reference) {
    return std::to_string(reference.GetObjectNumber()) + " " +
           std::to_string(reference.GetGeneration());
}

}  // namespace

std::unique_ptr<PdfPageTreeElement> PdfPageTreeElement::CreateKid(PDFFile& file,
                                                                  const PDFObject& kid,
                                                                  PDFPageNode& parent,
                                                                  PageTreeLoadState& state) {
    const auto* reference = DirectAs<PDFObjectReference>(&kid);
    if (reference == nullptr) {
        // There is no object behind such a kid, hence the reference 0 0. The clone keeps the entry
        // itself, which PDFPageNode::Save writes back.
        return UnreadablePage(file, PDFObjectReference(0, 0), parent,
                              "Page tree kid is no page object", kid.Clone());
    }
    // The outline in the shared state is filled anew for each kid, so its entries must be used
    // before a nested node is loaded further down.
    if (file.ReadOutline(*reference, state.outline)) {
        const DictionaryOutline& outline = state.outline;
        const DictionaryOutline::Entry* type = outline.Find("Type");
        // An indirect type, a node (read whole, with its kids) or a page that would fail: the
        // object is resolved below as always.
        const bool plain =
            type == nullptr || type->kind != DictionaryOutline::ValueKind::kReference;
        const bool node = type != nullptr && type->kind == DictionaryOutline::ValueKind::kName &&
                          type->name == "Pages";
        if (plain && !node && outline.Find("Kids") == nullptr &&
            PdfPage::LoadsFromOutline(outline)) {
            // No dictionary is passed, so the page's contents are left to be read on first use.
            return std::make_unique<PdfPage>(file, *reference, &parent);
        }
    }
    const PDFObject* resolved = nullptr;
    try {
        resolved = reference->Resolve(file);
    } catch (const std::exception& failure) {
        return UnreadablePage(file, *reference, parent,
                              "Page object " + ObjectName(*reference) +
                                  " cannot be read: " + PDFFile::FailureReason(failure));
    }
    const auto* dictionary = DirectAs<PDFObjectDictionary>(resolved);
    if (dictionary == nullptr) {
        // The store's recorded reason comes first, as it says more than the other two: an object
        // that is absent or null, and one of another type.
        const std::optional<std::string> broken =
            file.GetObjectStore()->GetBrokenReason(reference->GetObjectNumber());
        const std::string why = broken ? "cannot be read: " + *broken
                                : resolved == nullptr || resolved->GetType() == EPOT_Null
                                    ? "is missing"
                                    : "is no dictionary";
        return UnreadablePage(file, *reference, parent,
                              "Page object " + ObjectName(*reference) + " " + why);
    }
    const auto* type = DirectAs<PDFObjectName>(ResolvedOrNull(dictionary->GetObject("Type"), file));
    // Nodes are recognised as in Create, but everything else becomes a page here, even a
    // dictionary without /Type.
    if ((type != nullptr && type->GetValue() == "Pages") ||
        dictionary->GetObject("Kids") != nullptr) {
        // The state is handed on so that nodes met further down are checked against all those
        // already loaded.
        return std::make_unique<PDFPageNode>(file, *reference, *dictionary, &parent, &state);
    }
    return std::make_unique<PdfPage>(file, *reference, *dictionary, &parent);
}

void PdfPageTreeElement::SetLoadedParent(const PDFObjectReference& parent) {
    loadedParent_ =
        std::make_unique<PDFObjectReference>(parent.GetObjectNumber(), parent.GetGeneration());
}

// Ownership passes to the caller, so ignoring the result destroys the element. The root has no
// parent node and gives null. Loading comes first, while the parent is still there to inherit
// from.
std::unique_ptr<PdfPageTreeElement> PdfPageTreeElement::RemoveFromParent() {
    EnsureLoaded();
    return parentNode_ == nullptr ? nullptr : parentNode_->RemovePage(this);
}

}  // namespace Core
