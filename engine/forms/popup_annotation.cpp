/*
 * Loads, changes and writes out the open flag of a note window on top of what the base annotation
 * keeps. Load fills the flag from the dictionary, SetOpen changes it and marks the annotation
 * modified, and Save turns that mark into a stored dictionary. Save clears the mark and hands back
 * a reference by which the parent can point to the pop-up.
 */
#include "engine/forms/popup_annotation.h"

#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

PopupAnnotation::PopupAnnotation(Repository* repository) : Annotation(repository, kPopup) {}

PopupAnnotation::PopupAnnotation(Repository* repository, const Math::Rectangle& rect)
    : Annotation(repository, kPopup) {
    Annotation::SetRect(rect);
}

bool PopupAnnotation::Load(const PDFObjectDictionary& dictionary,
                           const PDFObjectReference* reference) {
    if (!Annotation::Load(dictionary, reference))
        return false;
    // A missing /Open or one of another type keeps the flag as it was, and Load still succeeds.
    if (const PDFObject* open = dictionary.GetObject("Open")) {
        if (PDFObjectBool::ClassOf(*open))
            open_ = static_cast<const PDFObjectBool*>(open)->GetValue();
    }
    return true;
}

std::unique_ptr<PDFObjectReference> PopupAnnotation::Save(PDFObjectArray* annots,
                                                          const PDFObjectReference* parent) {
    if (GetReference() == nullptr || IsModified()) {
        std::unique_ptr<PDFObjectDictionary> built = BuildDictionary();
        built->SetObject("Subtype", std::make_unique<PDFObjectName>("Popup"));
        built->SetObject("Open", std::make_unique<PDFObjectBool>(open_));
        if (parent != nullptr)
            built->SetObject("Parent", *parent);
        StoreDictionary(ComposeDictionary(std::move(built)));
    }
    SetModified(false);
    AppendReference(annots);
    // A pop-up without a reference has just been stored above, and `own` is dereferenced
    // unchecked, so StoreDictionary must leave a reference behind.
    const PDFObjectReference* own = GetReference();
    return std::make_unique<PDFObjectReference>(own->GetObjectNumber(), own->GetGeneration());
}

void PopupAnnotation::SetOpen(bool open) {
    open_ = open;
    SetModified(true);
}

void PopupAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    Annotation::CollectModelledKeys(keys);
    keys.insert(keys.end(), {"Subtype", "Open", "Parent"});
}

}  // namespace Core
