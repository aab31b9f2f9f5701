/*
 * Turns a page dictionary into the page's effective attributes and builds a new dictionary from
 * them on saving. The load runs in the constructor or on first use, and both ways spend the same
 * once flag, which EnsureLoaded checks before attributes_ is read or changed from outside. Load
 * hands the entries to LoadEntry, keeps a failing one in unread and ends in Complete, which adds
 * inherited values and defaults. Save writes the attributes first and the unread entries over
 * them, so setting a checked value also has to drop its unread entry.
 */
#include "engine/document/structure/pdf_page.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/dictionary_outline.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

PdfPage::PdfPage(PDFFile& file, const PDFObjectReference& ownReference,
                 const PDFObjectDictionary& dictionary, PDFPageNode* parent)
    : PdfPageTreeElement(kPage, ownReference, parent), file_(file) {
    // Loading under the flag spends it, so a later EnsureLoaded does nothing. Were Load called
    // directly, the first getter would run LoadDeferred and read the object a second time, without
    // a parent to inherit from.
    std::call_once(loaded_, [&] { Load(dictionary, parent); });
}

PdfPage::PdfPage(PDFFile& file, const PDFObjectReference& ownReference, PDFPageNode* parent)
    : PdfPageTreeElement(kPage, ownReference, parent), file_(file), loadParent_(parent) {}

PdfPage::PdfPage(PDFFile& file, const PDFObjectReference& ownReference, PDFPageNode* parent,
                 std::exception_ptr failure, std::unique_ptr<PDFObject> kid)
    : PdfPageTreeElement(kPage, ownReference, parent),
      file_(file),
      failure_(std::move(failure)),
      noDictionary_(true),
      directKid_(std::move(kid)) {
    // There are no entries to read here, but the getters still need attributes_, and Complete
    // dereferences it, so it is made first.
    std::call_once(loaded_, [&] {
        attributes_ = std::make_unique<Attributes>();
        Complete(parent);
    });
}

// Mirrors the checks of LoadEntry without building any object, and is stricter where a reference
// would have to be followed: a /Rotate given as a reference is refused here though LoadRotate
// would resolve it. Keys not named below pass, because LoadEntry only clones their values. A new
// check in LoadEntry needs its counterpart here, or a deferred page could fail on first use.
bool PdfPage::LoadsFromOutline(const DictionaryOutline& outline) {
    using Kind = DictionaryOutline::ValueKind;
    for (const DictionaryOutline::Entry& entry : outline.GetEntries()) {
        // As a view, each comparison below checks the length first.
        const std::string_view key = entry.key;
        const Kind kind = entry.kind;
        if (key == "Parent") {
            // LoadParent takes nothing but a reference, so a parent dictionary written in place is
            // refused too.
            if (kind != Kind::kReference) {
                return false;
            }
        } else if (key == "Resources") {
            if (kind != Kind::kDictionary && kind != Kind::kReference) {
                return false;
            }
        } else if (key == "MediaBox" || key == "CropBox" || key == "BleedBox" || key == "TrimBox" ||
                   key == "ArtBox") {
            // An indirect box may name anything: read whole.
            if (kind != Kind::kArray) {
                return false;
            }
        } else if (key == "Rotate" || key == "UserUnit") {
            if (kind != Kind::kNumber) {
                return false;
            }
        } else if (key == "Annots") {
            if (kind != Kind::kArray && kind != Kind::kReference) {
                return false;
            }
        }
    }
    return true;
}

// Threads that arrive during the first load wait in call_once until it is done. Code that runs
// inside the load must use attributes_ directly: a getter called there would enter call_once on
// the same flag again and deadlock.
void PdfPage::EnsureLoaded() const noexcept {
    std::call_once(loaded_, [this] { const_cast<PdfPage*>(this)->LoadDeferred(); });
}

void PdfPage::LoadDeferred() noexcept {
    // The pointer is taken out of the member before anything can fail, so no path leaves it behind
    // after the load. The local copy serves both Load and the fallback at the end.
    PDFPageNode* parent = std::exchange(loadParent_, nullptr);
    try {
        // The leaf copies what it needs of its object: read into the store, the object would
        // stay there beside the copy until the store is cleared, one for every page ever read.
        const std::unique_ptr<PDFObject> unstored = file_.ReadUnstored(GetOwnReference());
        // When no unstored copy comes back, the object is resolved through the file instead. The
        // unique_ptr lives until the end of the try block, so object stays valid for the whole of
        // Load.
        const PDFObject* object =
            unstored != nullptr ? unstored.get() : GetOwnReference().Resolve(file_);
        if (const auto* dictionary = DirectAs<PDFObjectDictionary>(object)) {
            Load(*dictionary, parent);
            return;
        }
    } catch (...) {
        // The outline was read from the same bytes; should the object read otherwise now (the
        // file changed under the document), the page keeps only what it inherits.
    }
    // A fresh start: the failed read may have set some of them.
    attributes_ = std::make_unique<Attributes>();
    Complete(parent);
}

void PdfPage::Load(const PDFObjectDictionary& dictionary, PDFPageNode* parent) {
    attributes_ = std::make_unique<Attributes>();
    for (const auto& [key, value] : dictionary.GetEntries()) {
        // Save writes its own /Type. Kept here, the old one would land in otherEntries, which Save
        // writes later, and would replace it.
        if (key == "Type") {
            continue;
        }
        // One malformed entry makes this page one that cannot be shown, not the whole document
        // one that cannot be opened: the other pages are read, and this one keeps its place.
        try {
            LoadEntry(key, *value);
        } catch (const std::exception&) {
            // Only the first failure is kept as the reason, while each failing entry goes to
            // unread. With a bad /MediaBox and a bad /Rotate, failure_ holds whichever the
            // dictionary lists first and unread holds both.
            if (!failure_) {
                failure_ = std::current_exception();
            }
            // Cloned because the dictionary belongs to the caller; in LoadDeferred it can be
            // destroyed as soon as the load ends.
            attributes_->unread.insert_or_assign(key, std::shared_ptr<PDFObject>(value->Clone()));
        }
    }
    // Has to wait for the last entry. Run earlier, it could fill an empty crop box from an
    // inherited media box before the page's own /MediaBox was read.
    Complete(parent);
}

// Picks the reader by key and throws when a value has the wrong kind; Load catches that for each
// entry separately.
void PdfPage::LoadEntry(const std::string& key, const PDFObject& value) {
    if (key == "Parent") {
        LoadParent(value);
    } else if (key == "Resources") {
        attributes_->resources =
            std::make_unique<CPDF_Dictionary>(&value, 49, "Page object format error: Resources");
    } else if (key == "MediaBox") {
        LoadMediaBox(value);
    } else if (key == "CropBox") {
        LoadCropBox(value);
    } else if (key == "BleedBox") {
        LoadBleedBox(value);
    } else if (key == "TrimBox") {
        LoadTrimBox(value);
    } else if (key == "ArtBox") {
        LoadArtBox(value);
    } else if (key == "Rotate") {
        LoadRotate(value);
    } else if (key == "Annots") {
        attributes_->annotations =
            std::make_unique<CPDF_Array>(&value, 49, "Page object format error: Annots");
    } else if (key == "UserUnit") {
        LoadUserUnit(value);
    } else if (key == "Contents") {
        // Kept as it stands, without resolving: a reference stays a reference and Save writes it
        // back as one.
        attributes_->contents = value.Clone();
    } else {
        attributes_->otherEntries.emplace(key, std::shared_ptr<PDFObject>(value.Clone()));
    }
}

// Fills the gaps in a fixed order: inherited values, then the crop box from the media box, then
// the other three from the crop box. With only a media box of 0 0 612 792 known, all five boxes
// end up as 0 0 612 792.
void PdfPage::Complete(PDFPageNode* parent) {
    PDFPageNode::Inherit(parent, attributes_->resources, attributes_->mediaBox,
                         attributes_->cropBox, attributes_->rotate);
    if (attributes_->cropBox.IsEmpty()) {
        attributes_->cropBox = attributes_->mediaBox;
    }
    // These three are not passed to Inherit, so their only default is the crop box, which must be
    // settled by now.
    for (Math::Rectangle* box :
         {&attributes_->bleedBox, &attributes_->trimBox, &attributes_->artBox}) {
        if (box->IsEmpty()) {
            *box = attributes_->cropBox;
        }
    }
    // The initial value -1 stands for no rotation given or inherited and becomes 0. Other negative
    // values turn into the matching positive angle, as -90 into 270.
    if (attributes_->rotate == -1) {
        attributes_->rotate = 0;
    } else if (attributes_->rotate < 0) {
        attributes_->rotate += 360;
    }
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
PdfPage::~PdfPage() = default;

void PdfPage::LoadParent(const PDFObject& value) {
    // Only the reference itself is examined. The parent object is not resolved, so a page can load
    // without reading the node above it.
    const auto* parent = DirectAs<PDFObjectReference>(&value);
    if (parent == nullptr) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: Parent");
    }
    SetLoadedParent(*parent);
}

// Indirect box arrays are legal and common in generated files, so a reference is followed.
bool PdfPage::ReadBox(const PDFObject& value, Math::Rectangle& box) {
    const auto* array = DirectAs<PDFObjectArray>(value.Resolve(file_));
    if (array == nullptr) {
        // The box keeps the value it had. After the caller has thrown and Load has caught it,
        // Complete can still give that box an inherited or default value.
        return false;
    }
    box = array->GetRectangle(file_);
    return true;
}

void PdfPage::LoadMediaBox(const PDFObject& value) {
    if (!ReadBox(value, attributes_->mediaBox)) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: MediaBox");
    }
}

void PdfPage::LoadCropBox(const PDFObject& value) {
    if (!ReadBox(value, attributes_->cropBox)) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: CropBox");
    }
}

void PdfPage::LoadBleedBox(const PDFObject& value) {
    if (!ReadBox(value, attributes_->bleedBox)) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: BleedBox");
    }
}

void PdfPage::LoadTrimBox(const PDFObject& value) {
    if (!ReadBox(value, attributes_->trimBox)) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: TrimBox");
    }
}

void PdfPage::LoadArtBox(const PDFObject& value) {
    if (!ReadBox(value, attributes_->artBox)) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: ArtBox");
    }
}

void PdfPage::LoadRotate(const PDFObject& value) {
    const auto* number = DirectAs<PDFObjectNumber>(value.Resolve(file_));
    if (number == nullptr) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: Rotate");
    }
    // Clamped before the cast, so that a value too large for 32 bits ends at the limit instead of
    // wrapping: 5000000000 becomes 2147483647.
    attributes_->rotate =
        static_cast<int32_t>(std::clamp<int64_t>(number->GetInteger(), INT32_MIN, INT32_MAX));
}

void PdfPage::LoadUserUnit(const PDFObject& value) {
    const auto* number = DirectAs<PDFObjectNumber>(value.Resolve(file_));
    if (number == nullptr) {
        CORE_THROW(CPages_Tree_Leaf_Exception, 49, "Page object format error: UserUnit");
    }
    attributes_->userUnit = static_cast<float>(number->GetReal());
}

void PdfPage::SetResources(std::unique_ptr<CPDF_Dictionary> resources) {
    // Loading comes first: a deferred page has no attributes_ yet, and a load after the change
    // would replace the new value.
    EnsureLoaded();
    // Save writes unread entries last, so a leftover malformed /Resources would overwrite the new
    // one.
    attributes_->unread.erase("Resources");
    attributes_->resources = std::move(resources);
}

void PdfPage::SetAnnotations(std::unique_ptr<CPDF_Array> annotations) {
    EnsureLoaded();
    attributes_->unread.erase("Annots");
    attributes_->annotations = std::move(annotations);
}

void PdfPage::SetContents(std::unique_ptr<PDFObject> contents) {
    EnsureLoaded();
    attributes_->contents = std::move(contents);
}

// Writes effective values, so a media box or rotation taken from a parent becomes the page's own
// entry and no longer follows that parent. The order matters, since a later SetObject for the same
// key is meant to win.
std::shared_ptr<PDFObjectDictionary> PdfPage::Save() {
    EnsureLoaded();
    auto page = std::make_shared<PDFObjectDictionary>();
    page->SetObject("Type", std::make_unique<PDFObjectName>("Page"));
    // A page that had no /Parent stays without one. A malformed /Parent is replaced when there is
    // a parent node and left out otherwise. The second condition asks for that node, so
    // GetLoadedParent is dereferenced below only when it is not null.
    if (GetLoadedParent() != nullptr ||
        (attributes_->unread.contains("Parent") && GetParentNode() != nullptr)) {
        // A moved page points to its new parent.
        const PDFObjectReference& parent =
            GetParentNode() != nullptr ? GetParentNode()->GetOwnReference() : *GetLoadedParent();
        page->SetObject("Parent", parent);
    }
    if (attributes_->resources) {
        if (const PDFObjectDictionary* resources = attributes_->resources->Get_Dictionary(file_)) {
            page->SetObject("Resources", *resources);
        }
    }
    page->SetObject("MediaBox", std::make_unique<PDFObjectArray>(attributes_->mediaBox));
    page->SetObject("CropBox", std::make_unique<PDFObjectArray>(attributes_->cropBox));
    const std::pair<const char*, const Math::Rectangle*> optionalBoxes[] = {
        {"BleedBox", &attributes_->bleedBox},
        {"TrimBox", &attributes_->trimBox},
        {"ArtBox", &attributes_->artBox}};
    for (const auto& [key, box] : optionalBoxes) {
        // After Complete a box is still empty only if the crop box was empty too, unless a setter
        // emptied it later.
        if (!box->IsEmpty()) {
            page->SetObject(key, std::make_unique<PDFObjectArray>(*box));
        }
    }
    page->SetObject("Rotate", std::make_unique<PDFObjectInt>(attributes_->rotate));
    if (attributes_->annotations) {
        if (attributes_->annotations->GetReference() != nullptr) {
            page->SetObject("Annots", *attributes_->annotations->GetReference());
        } else {
            page->SetObject("Annots", *attributes_->annotations->MakeIndirect(file_));
        }
    }
    if (attributes_->userUnit != 1.0f) {
        page->SetObject("UserUnit", std::make_unique<PDFObjectReal>(attributes_->userUnit));
    }
    if (attributes_->contents) {
        page->SetObject("Contents", *attributes_->contents);
    }
    // None of the keys written above can occur here, because Load and LoadEntry take them out
    // first.
    for (const auto& [key, value] : attributes_->otherEntries) {
        page->SetObject(key, *value);
    }
    // What could not be read goes back as it was, in place of what the attributes made of it.
    for (const auto& [key, value] : attributes_->unread) {
        // The parent was settled at the top; writing the malformed value back would undo that.
        if (key != "Parent") {
            page->SetObject(key, *value);
        }
    }
    return page;
}

void PdfPage::WriteBack() {
    // The object under this number is no dictionary, and saving would replace it with a page made
    // up of inherited values.
    if (noDictionary_) {
        return;
    }
    const PDFObjectReference& own = GetOwnReference();
    // Object number and generation stay the same, so references to this page elsewhere in the
    // document still lead to it.
    file_.SetObject(Save(), own.GetObjectNumber(), own.GetGeneration());
}

}  // namespace Core
