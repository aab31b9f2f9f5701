/*
 * Reads an action dictionary and what its /Next entries lead to into one ordered row of nodes,
 * lets callers edit that row, and writes it back as a linked chain. Load walks the dictionaries
 * with its own stack and hands them to CreateAction, which picks the class or a replacement; Save
 * runs over the finished row from its end. Loading appends silently, while an editing call raises
 * the changed signal at most once, after the row is in its new state. The catalog is a plain
 * pointer that leads to the file, so it has to outlive loading and saving.
 */
#include "engine/document/structure/pdf_action_tree.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_form_actions.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// The wrapper's dictionary; null also for a reference to an object of another kind.
const PDFObjectDictionary* ResolvedDictionary(const CPDF_Dictionary& wrapper, PDFFile& file) {
    // The lookup throws for a reference to a non-dictionary; null instead lets Load skip that
    // entry and carry on with the rest.
    try {
        return const_cast<CPDF_Dictionary&>(wrapper).Get_Dictionary(file);
    } catch (const CObjects_Exception&) {
        return nullptr;
    }
}

}  // namespace

PDFActionTree::PDFActionTree(CPDF_Root* catalog) : catalog_(catalog), tree_(nullptr) {}

PDFActionTree::~PDFActionTree() = default;

void PDFActionTree::Load(const CPDF_Dictionary& dictionary) {
    // Without a catalog there is no file to read the actions through: the tree stays empty,
    // as for an annotation read outside a document.
    if (catalog_ == nullptr) {
        return;
    }
    PDFFile& file = catalog_->GetFile();
    // Depth first with a stack of what is still to come, so that long chains need no deep
    // recursion: an action, its whole /Next subtree, then its following sibling.
    std::vector<CPDF_Dictionary> pending;
    pending.push_back(dictionary);
    // Loops can only run through references: direct dictionaries nest.
    std::unordered_set<uint32_t> visited;
    // Counts appended actions only, not skipped entries. At kMaxActions the loop ends without an
    // error and what is still pending is dropped.
    size_t loaded = 0;
    while (!pending.empty() && loaded < kMaxActions) {
        CPDF_Dictionary current = std::move(pending.back());
        pending.pop_back();
        const PDFObjectDictionary* resolved = ResolvedDictionary(current, file);
        if (resolved == nullptr) {
            continue;
        }
        // Compares object numbers. An action reached twice, by a loop or from two branches, keeps
        // its first position, and the later visit is dropped. The set lasts for one Load, so a
        // second call may append the same action again.
        if (const PDFObjectReference* reference = current.GetReference();
            reference != nullptr && !visited.insert(reference->GetObjectNumber()).second) {
            continue;
        }
        Append(CreateAction(current));
        ++loaded;
        const PDFObject* next = resolved->GetObject("Next");
        if (next == nullptr) {
            continue;
        }
        const PDFObject* target = next->Resolve(file);
        if (target->GetType() == EPOT_Dictionary) {
            // Wraps next and not target: the wrapper has to keep the reference, or the visited
            // check would have no object number to compare.
            pending.emplace_back(next, 39, "Wrong Next Action");
        } else if (target->GetType() == EPOT_Array) {
            const auto* array = static_cast<const PDFObjectArray*>(target);
            // Wrapped here, in order, so that a bad element fails before later ones load.
            std::vector<CPDF_Dictionary> elements;
            for (size_t i = 0; i < array->GetCount(); ++i) {
                elements.emplace_back(array->Get(i), 39, "Wrong Next Action");
            }
            // Reversed because the stack gives back its last entry first: for [11 0 R 12 0 R] it
            // takes 12, then 11, so 11 and its subtree come out before 12.
            for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
                pending.push_back(std::move(*it));
            }
        }
    }
}

// Needs a catalog, which Load checks before calling. An /S that is absent or no name, such as the
// string (GoTo), gives a plain action made from the dictionary.
std::shared_ptr<PDFAction> PDFActionTree::CreateAction(const CPDF_Dictionary& dictionary) const {
    PDFFile& file = catalog_->GetFile();
    const PDFObjectDictionary* resolved = ResolvedDictionary(dictionary, file);
    const PDFObject* type = resolved == nullptr ? nullptr : resolved->GetObject("S");
    const PDFObjectName* name = type == nullptr ? nullptr : type->As<PDFObjectName>(file);
    if (name == nullptr) {
        return std::make_shared<PDFAction>(catalog_, dictionary);
    }
    const ActionKind kind = PDFAction::KindOfTypeName(name->GetValue());
    try {
        switch (kind) {
            case kActionGoTo:
                if (std::shared_ptr<PDFActionGoTo> goTo = PDFActionGoTo::Read(catalog_, dictionary))
                    return goTo;
                return std::make_shared<PDFAction>(catalog_, dictionary);
            case kActionGoToR:
                return std::make_shared<PDFActionGoToR>(catalog_, dictionary);
            case kActionGoToE:
                return std::make_shared<PDFActionGoToE>(catalog_, dictionary);
            case kActionLaunch:
                return std::make_shared<PDFActionLaunch>(catalog_, dictionary);
            case kActionURI:
                return std::make_shared<PDFActionURI>(catalog_, dictionary);
            case kActionResetForm:
                return std::make_shared<PDFActionResetForm>(catalog_, dictionary);
            case kActionSubmitForm:
                return std::make_shared<PDFActionSubmitForm>(catalog_, dictionary);
            case kActionImportData:
                return std::make_shared<PDFActionImportData>(catalog_, dictionary);
            case kActionJavaScript:
                return std::make_shared<PDFActionJavaScript>(catalog_, dictionary);
            default:
                // Kinds without a class of their own keep their kind and their dictionary.
                return std::make_shared<PDFAction>(catalog_, dictionary, kind);
        }
    } catch (const PDFActionException&) {
        return std::make_shared<PDFAction>(catalog_, dictionary);
    } catch (const COutline_Hierarchy_Exception&) {
        // This replacement receives nothing of the broken dictionary. A /Launch with neither /Win
        // nor /F ends here and then reports itself as a GoTo.
        return std::make_shared<PDFActionGoTo>(catalog_, std::make_unique<CPDF_Destination>());
    }
}

std::shared_ptr<PDFObjectReference> PDFActionTree::Save() {
    std::shared_ptr<PDFObjectReference> next;
    // Backwards, since an action is written with the reference of its follower. For a, b, c: c is
    // written with null, b with the reference to c, a with the reference to b, and that last
    // result is returned.
    for (Node* node = tree_.GetRoot()->GetLastChild(); node != nullptr; node = node->GetPrev()) {
        next = node->GetPayload()->SaveIndirect(next.get());
    }
    return next;
}

std::shared_ptr<PDFAction> PDFActionTree::GetRootAction() const {
    Node* first = tree_.GetRoot()->GetFirstChild();
    return first == nullptr ? nullptr : first->GetPayload();
}

boost::signals2::connection PDFActionTree::ConnectChanged(const std::function<void()>& slot) {
    return changed_.connect(slot);
}

// Raises no signal, so that Load does not look like an edit; Add is the variant that does.
void PDFActionTree::Append(std::shared_ptr<PDFAction> action) {
    tree_.AppendChild(tree_.GetRoot(), std::make_unique<Node>(std::move(action)));
}

void PDFActionTree::Add(std::shared_ptr<PDFAction> action) {
    Append(std::move(action));
    changed_();
}

void PDFActionTree::AddGoTo(std::unique_ptr<CPDF_Destination> destination) {
    Add(std::make_shared<PDFActionGoTo>(catalog_, std::move(destination)));
}

void PDFActionTree::AddGoToR(std::shared_ptr<CPDF_Destination> destination,
                             const std::string& path) {
    Add(std::make_shared<PDFActionGoToR>(catalog_, std::move(destination), path));
}

void PDFActionTree::AddURI(const std::string& uri) {
    Add(std::make_shared<PDFActionURI>(catalog_, uri));
}

void PDFActionTree::AddLaunch(const std::string& path) {
    Add(std::make_shared<PDFActionLaunch>(catalog_, path));
}

void PDFActionTree::AddJavaScript(const std::string& script) {
    Add(std::make_shared<PDFActionJavaScript>(catalog_, script));
}

void PDFActionTree::MoveAfter(Node* anchor, Node* node) {
    if (anchor == node) {
        return;
    }
    tree_.InsertAfter(anchor, tree_.Unlink(node));
    changed_();
}

void PDFActionTree::MoveBefore(Node* anchor, Node* node) {
    if (anchor == node) {
        return;
    }
    // Unlinked before the neighbour is read: if node stood directly before the anchor, GetPrev
    // would otherwise answer node itself.
    std::unique_ptr<Node> detached = tree_.Unlink(node);
    if (Node* previous = anchor->GetPrev()) {
        tree_.InsertAfter(previous, std::move(detached));
    } else {
        tree_.InsertFirstChild(tree_.GetRoot(), std::move(detached));
    }
    changed_();
}

// The follower is read first, because the discarded result of Unlink destroys the node.
PDFActionTree::Node* PDFActionTree::Remove(Node* node) {
    Node* following = node->GetNext();
    tree_.Unlink(node);
    changed_();
    return following;
}

// Raises one signal for the whole row, and also when it was already empty.
void PDFActionTree::Clear() {
    while (Node* first = tree_.GetRoot()->GetFirstChild()) {
        tree_.Unlink(first);
    }
    changed_();
}

}  // namespace Core
