/*
 * Keeps an annotation's action chain in step with the PDF value it came from. Load fills the tree,
 * then keeps a clone of the value and the chain's text; Save compares that text with the present
 * one to choose between the clone and newly written objects.
 */
#include "engine/forms/action_tree_entry.h"

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

ActionTreeEntry::ActionTreeEntry(CPDF_Root* catalog)
    : tree_(std::make_shared<PDFActionTree>(catalog)) {}

ActionTreeEntry::~ActionTreeEntry() = default;

// With no entry kept, the next Save writes the new tree out even if its actions equal the old
// ones.
void ActionTreeEntry::SetTree(std::shared_ptr<PDFActionTree> tree) {
    tree_ = std::move(tree);
    loaded_.reset();
    loadedText_.clear();
}

void ActionTreeEntry::Load(const PDFObject& value, int32_t code, const std::string& message) {
    tree_->Load(CPDF_Dictionary(&value, code, message));
    loaded_ = value.Clone();
    loadedText_ = ChainText();
}

std::unique_ptr<PDFObject> ActionTreeEntry::Save() {
    if (tree_ == nullptr)
        return nullptr;
    if (loaded_ != nullptr && ChainText() == loadedText_)
        return loaded_->Clone();
    const std::shared_ptr<PDFObjectReference> saved = tree_->Save();
    return saved != nullptr ? saved->Clone() : nullptr;
}

// Each action ends with a newline, so the text also changes when actions are added, removed or
// reordered.
std::string ActionTreeEntry::ChainText() const {
    CMemory_Output_Buffer out(256);
    for (auto* node = tree_->GetTree().GetRoot()->GetFirstChild(); node != nullptr;
         node = node->GetNext()) {
        if (std::shared_ptr<PDFObjectDictionary> dictionary = node->GetPayload()->Save(nullptr))
            dictionary->Save(out);
        out.WriteString("\n");
    }
    return out.GetString();
}

}  // namespace Core
