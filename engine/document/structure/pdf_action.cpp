/*
 * Implements the common part of the PDF actions: the table that links kinds to /S names and names
 * for the user, and the dictionaries that saving starts from. A loaded action keeps its own copy
 * of the dictionary wrapper and resolves it through the catalog's file when the content is needed.
 * SaveIndirect goes through the virtual Save, so a class that overrides Save changes both. The
 * catalog is not owned and must outlive its use here.
 */
#include "engine/document/structure/pdf_action.h"

#include <array>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// The position of a row in the table is its ActionKind value, so a new kind needs its row at the
// matching index.
struct KindEntry {
    std::string_view type;
    std::u16string_view displayName;
};

// Indexed by kind.
constexpr std::array<KindEntry, 19> kKinds = {{
    {"", u""},
    {"GoTo", u"Go to a Page"},
    {"GoToR", u"Go to another Document"},
    {"GoToE", u"Go to a destination in embedded file"},
    {"Launch", u"Open a File"},
    {"Thread", u"Read article thread"},
    {"URI", u"Open a Web Page"},
    {"Sound", u"Play a sound"},
    {"Movie", u"Play a movie"},
    {"Hide", u"Hide an annotation"},
    {"Named", u"Execute an action"},
    {"ResetForm", u"Reset form data"},
    {"SubmitForm", u"Submit form data"},
    {"ImportData", u"Import form data"},
    {"JavaScript", u"JavaScript"},
    {"SetOCGState", u"View optional content"},
    {"Rendition", u"Play multimedia content"},
    {"Trans", u"Update the view"},
    {"GoTo3DView", u"Go to 3D view"},
}};

}  // namespace

PDFAction::PDFAction(CPDF_Root* catalog) : PDFAction(catalog, kActionUnknown) {}

PDFAction::PDFAction(CPDF_Root* catalog, ActionKind kind) : kind_(kind), catalog_(catalog) {}

PDFAction::PDFAction(CPDF_Root* catalog, const CPDF_Dictionary& dictionary, ActionKind kind)
    : kind_(kind), dictionary_(std::make_unique<CPDF_Dictionary>(dictionary)), catalog_(catalog) {}

PDFAction::~PDFAction() = default;

std::u16string PDFAction::GetDisplayName() const {
    return DisplayNameOf(kind_);
}

std::u16string PDFAction::DisplayNameOf(ActionKind kind) {
    // The cast turns a negative kind into a huge index, so -1 fails the range check just as 19
    // does and gives an empty name.
    const auto index = static_cast<size_t>(kind);
    return index < kKinds.size() ? std::u16string(kKinds[index].displayName) : std::u16string();
}

std::string_view PDFAction::TypeNameOf(ActionKind kind) {
    const auto index = static_cast<size_t>(kind);
    return index < kKinds.size() ? kKinds[index].type : std::string_view();
}

ActionKind PDFAction::KindOfTypeName(std::string_view name) {
    // Row 0 is the placeholder of the unknown kind and is not searched. A name without a match,
    // the empty one included, falls through to kind 0.
    for (size_t index = 1; index < kKinds.size(); ++index) {
        if (kKinds[index].type == name) {
            return static_cast<ActionKind>(index);
        }
    }
    return kActionUnknown;
}

PDFFile& PDFAction::File() const {
    return catalog_->GetFile();
}

PDFObjectDictionary* PDFAction::LoadedDictionary() const {
    if (dictionary_ == nullptr) {
        return nullptr;
    }
    // The exception becomes null, so callers need one test for both a missing and an unusable
    // dictionary.
    try {
        return dictionary_->Get_Dictionary(File());
    } catch (const CObjects_Exception&) {
        return nullptr;  // a reference to an object of another kind
    }
}

std::shared_ptr<PDFObjectDictionary> PDFAction::SaveBase(const PDFObject* next) const {
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    dictionary->SetObject("Type", std::make_unique<PDFObjectName>("Action"));
    if (next != nullptr) {
        dictionary->SetObject("Next", *next);
    }
    return dictionary;
}

std::shared_ptr<PDFObjectDictionary> PDFAction::SaveLoaded(const PDFObject* next) const {
    const PDFObjectDictionary* loaded = LoadedDictionary();
    if (loaded == nullptr) {
        return SaveBase(next);
    }
    auto dictionary = std::make_shared<PDFObjectDictionary>(*loaded);
    dictionary->SetObject("Type", std::make_unique<PDFObjectName>("Action"));
    // The loaded /Next goes even when no new one is given; otherwise an action that is now last in
    // its chain would still lead to its old successor.
    dictionary->RemoveObject("Next");
    if (next != nullptr) {
        dictionary->SetObject("Next", *next);
    }
    return dictionary;
}

std::shared_ptr<PDFObjectDictionary> PDFAction::Save(const PDFObject* next) {
    return SaveLoaded(next);
}

std::shared_ptr<PDFObjectReference> PDFAction::SaveIndirect(const PDFObject* next) {
    return File().AddIndirectObject(Save(next));
}

}  // namespace Core
