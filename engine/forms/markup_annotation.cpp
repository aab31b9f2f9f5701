/*
 * Adds to the base annotation what markup kinds share: a pop-up, author, subject, dates, opacity
 * and a tree of replies. A successful Load leaves a pop-up in place, made up when the file gives
 * none that loads. For saving, a subclass passes StoreMarkup a function based on
 * BuildMarkupDictionary; StoreMarkup decides whether to run it and links the pop-up. Colour
 * changes are passed on to the pop-up, and HasChanges looks through pop-ups and replies.
 */
#include "engine/forms/markup_annotation.h"

#include <algorithm>

#include "engine/base/runtime/core_exception.h"
#include "engine/forms/popup_annotation.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

MarkupAnnotation::MarkupAnnotation(Repository* repository, int32_t type)
    : Annotation(repository, type), creationDate_(std::make_shared<PDFDate>()) {}

MarkupAnnotation::~MarkupAnnotation() = default;

bool MarkupAnnotation::Load(const PDFObjectDictionary& dictionary,
                            const PDFObjectReference* reference) {
    if (!Annotation::Load(dictionary, reference))
        return false;
    PDFObjectResolver& file = GetRepository()->GetFile();
    bool popupLoaded = false;
    if (const PDFObject* value = dictionary.GetObject("Popup")) {
        const PDFObjectDictionary* popupDictionary = nullptr;
        const PDFObjectReference* popupReference = nullptr;
        // Popup may be a reference or a direct dictionary. Only the first gives the pop-up a
        // reference to load with; a reference to anything but a dictionary counts as no pop-up.
        if (PDFObjectReference::ClassOf(*value)) {
            popupReference = static_cast<const PDFObjectReference*>(value);
            const PDFObject* target = file.LoadObjByRef(*popupReference);
            if (target != nullptr && PDFObjectDictionary::ClassOf(*target))
                popupDictionary = static_cast<const PDFObjectDictionary*>(target);
        } else if (PDFObjectDictionary::ClassOf(*value)) {
            popupDictionary = static_cast<const PDFObjectDictionary*>(value);
        }
        if (popupDictionary != nullptr) {
            // A copy: the file's cache may drop its object while the pop-up reads it.
            const PDFObjectDictionary copy(*popupDictionary);
            auto popup = std::make_shared<PopupAnnotation>(GetRepository());
            SetPopup(popup);
            popupLoaded = popup->Load(copy, popupReference);
        }
    }
    // Also reached when a pop-up was found but failed to load; the new one replaces it. It is
    // marked unmodified and flagged, so that StoreMarkup can tell it from one the user made and
    // leave an untouched annotation without a pop-up in the file.
    if (!popupLoaded) {
        SetPopup(std::make_shared<PopupAnnotation>(GetRepository(), GetRect()));
        popup_->SetModified(false);
        popupMadeAtLoad_ = true;
    }

    const PDFObject* created = dictionary.GetObject("CreationDate");
    if (created == nullptr) {
        creationDate_ = std::make_shared<PDFDate>();
    } else if (PDFObjectString::ClassOf(*created)) {
        creationDate_ = std::make_shared<PDFDate>(
            std::string_view(static_cast<const PDFObjectString*>(created)->GetValue()));
    }
    // Only a reference is kept, since AttachReply finds the parent by comparing references.
    if (const PDFObject* value = dictionary.GetObject("IRT")) {
        if (PDFObjectReference::ClassOf(*value))
            inReplyTo_ = value->Clone();
    }
    // An entry that is missing or no string leaves the field at its present value, without failing
    // the load.
    const auto bytesOf = [&dictionary](const char* key, std::string& target) {
        if (const PDFObject* value = dictionary.GetObject(key)) {
            if (PDFObjectString::ClassOf(*value))
                target = static_cast<const PDFObjectString*>(value)->GetValue();
        }
    };
    bytesOf("Subj", subject_);
    bytesOf("T", author_);
    bytesOf("RC", richContents_);
    if (const PDFObject* value = dictionary.GetObject("CA")) {
        if (PDFObjectNumber::ClassOf(*value))
            opacity_ = static_cast<float>(static_cast<const PDFObjectNumber*>(value)->GetReal());
    }
    return true;
}

// Collects the shared entries for a subclass to extend. A pop-up is required, yet its entry is not
// set here: StoreMarkup adds it once the pop-up has been saved and has a reference.
std::unique_ptr<PDFObjectDictionary> MarkupAnnotation::BuildMarkupDictionary(
    const PDFObjectReference* inReplyTo) {
    std::unique_ptr<PDFObjectDictionary> dictionary = BuildDictionary();
    if (popup_ == nullptr)
        CORE_THROW(CAnnotations_Exception, kMissingPopup, "Missing markup annotation Popup");
    if (creationDate_ != nullptr)
        dictionary->SetObject("CreationDate", *creationDate_->ToPDFObject());
    if (!author_.empty())
        dictionary->SetObject("T", std::make_unique<PDFObjectLiteral>(author_));
    if (!richContents_.empty())
        dictionary->SetObject("RC", std::make_unique<PDFObjectLiteral>(richContents_));
    // The annotation's own inReplyTo_ only tells that it is a reply; the value written is the
    // reference the caller passes. With either one missing, no IRT is written.
    if (inReplyTo_ != nullptr && inReplyTo != nullptr)
        dictionary->SetObject("IRT", *inReplyTo);
    // Written even at full opacity, unlike the texts, which are left out when empty.
    dictionary->SetObject("CA", std::make_unique<PDFObjectReal>(opacity_));
    if (!subject_.empty())
        dictionary->SetObject("Subj", std::make_unique<PDFObjectLiteral>(subject_));
    return dictionary;
}

void MarkupAnnotation::UpdateAppearance() {}

// Chooses between three paths: append the reference only, store the annotation together with its
// pop-up, or save just the pop-up. The build function runs in the second path alone.
void MarkupAnnotation::StoreMarkup(
    const std::function<std::unique_ptr<PDFObjectDictionary>()>& build, PDFObjectArray* annots) {
    const bool popupNew = popup_ != nullptr && popup_->GetReference() == nullptr;
    // Every condition is needed. Take an annotation loaded without a pop-up: unchanged, it takes
    // the short way out, but once its made-up pop-up is edited this is false, popupNew is true,
    // and the dictionary is stored with a Popup entry.
    const bool popupUntouched = popupNew && popupMadeAtLoad_ && !popup_->IsModified() &&
                                !IsModified() && GetReference() != nullptr;
    if (popupUntouched) {
        // Nothing of the annotation changed: it keeps having no pop-up in the file.
        AppendReference(annots);
        return;
    }
    // A pop-up stored for the first time changes the annotation's /Popup.
    if (GetReference() == nullptr || IsModified() || popupNew) {
        // Held as a shared pointer because the dictionary is still changed after it has been
        // stored.
        const std::shared_ptr<PDFObjectDictionary> dictionary = ComposeDictionary(build());
        StoreDictionary(dictionary);
        if (popup_ != nullptr) {
            // The annotation has to be stored first, so that GetReference gives the pop-up a
            // parent to point to. The link back can only be set after the pop-up's own save.
            const std::unique_ptr<PDFObjectReference> popup = popup_->Save(annots, GetReference());
            // The dictionary is the file's object now: the entry is part of what is stored.
            dictionary->SetObject("Popup", *popup);
            popupMadeAtLoad_ = false;
        }
    } else if (popup_ != nullptr) {
        popup_->Save(annots, GetReference());
    }
    AppendReference(annots);
    // Clears the mark, so that the next save does not store the same content again. The short path
    // above needs no clearing, as it requires an unmodified annotation.
    SetModified(false);
}

// Popup is listed although StoreMarkup writes it, not BuildMarkupDictionary. Subclasses add their
// own keys after calling this.
void MarkupAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    Annotation::CollectModelledKeys(keys);
    keys.insert(keys.end(), {"Subtype", "CreationDate", "T", "RC", "IRT", "CA", "Subj", "Popup"});
}

void MarkupAnnotation::SetColor(int32_t color) {
    Annotation::SetColor(color);
    if (popup_ != nullptr)
        popup_->SetColor(color);
    Change();
}

void MarkupAnnotation::ClearColor() {
    Annotation::ClearColor();
    if (popup_ != nullptr)
        popup_->ClearColor();
    Change();
}

void MarkupAnnotation::DrawAppearance(DrawContext& context, bool force) {
    // Opacity is applied at drawing time, so SetOpacity takes effect without the appearance being
    // built again.
    if (const std::shared_ptr<RasterImage> appearance = GetAppearance()) {
        appearance->params.strokeAlpha = opacity_;
        appearance->params.fillAlpha = opacity_;
    }
    Annotation::DrawAppearance(context, force);
}

// Needs the annotation's final rectangle, since the pop-up's place is worked out from it once and
// does not follow later moves here.
void MarkupAnnotation::CreateDefaultPopup() {
    SetPopup(std::make_shared<PopupAnnotation>(GetRepository(), GetDefaultPopupRect()));
}

Math::Rectangle MarkupAnnotation::GetDefaultPopupRect() const {
    const Math::Rectangle& rect = GetRect();
    // Takes the true right and bottom even from a rectangle with swapped corners. An annotation
    // from 100 to 200 across and 300 to 400 up gets a pop-up with left 250, top 250, right 430 and
    // bottom 130, so 180 by 120.
    const float right = std::max(rect.left, rect.right);
    const float bottom = std::min(rect.bottom, rect.top);
    // Left, top, right, bottom.
    return Math::Rectangle(right + 50.0f, bottom - 50.0f, right + 230.0f, bottom - 170.0f);
}

// Shifts the pop-up onto the page without resizing it. On a page of 600 by 800, a pop-up from 500
// to 680 across and -40 to 80 up moves by dx = -80 and dy = 40.
void MarkupAnnotation::KeepPopupOn(const Math::Rectangle& pageBox) {
    if (popup_ == nullptr)
        return;
    Math::Rectangle box = pageBox;
    box.Normalize();
    Math::Rectangle rect = popup_->GetRect();
    rect.Normalize();
    // The right and bottom edges first: the left and top ones win when the pop-up is larger.
    float dx = std::min(0.0f, box.right - rect.right);
    // For a pop-up 700 wide at left 0 on a page 600 wide, the line above gives -100 and this one
    // brings it back to 0, so the left edge stays visible.
    dx = std::max(dx, box.left - rect.left);
    float dy = std::max(0.0f, box.bottom - rect.bottom);
    dy = std::min(dy, box.top - rect.top);
    if (dx == 0.0f && dy == 0.0f)
        return;
    // Moves the rectangle as the pop-up stores it, not the normalized copy, so the order of its
    // corners is kept.
    Math::Rectangle moved = popup_->GetRect();
    moved.Offset(dx, dy);
    popup_->SetRect(moved);
}

void MarkupAnnotation::SetCreationDate(std::shared_ptr<PDFDate> date) {
    creationDate_ = std::move(date);
    SetModified(true);
}

void MarkupAnnotation::SetInReplyTo(std::shared_ptr<PDFObject> reference) {
    inReplyTo_ = std::move(reference);
    SetModified(true);
}

void MarkupAnnotation::SetSubject(std::string subject) {
    subject_ = std::move(subject);
    Change();
}

void MarkupAnnotation::SetAuthor(std::string author) {
    author_ = std::move(author);
    Change();
}

void MarkupAnnotation::SetOpacity(float opacity) {
    opacity_ = opacity;
    Change();
}

// Searches this annotation and then its replies, depth first, for the one the reply's IRT refers
// to. False means that the parent is not in this tree and nothing was added; a reply to a reply
// can thus be attached only after its parent.
bool MarkupAnnotation::AttachReply(const std::shared_ptr<MarkupAnnotation>& reply) {
    if (reply == nullptr)
        return false;
    if (GetReference() != nullptr && reply->inReplyTo_ != nullptr &&
        PDFObjectReference::ClassOf(*reply->inReplyTo_) &&
        GetReference()->IsEqual(reply->inReplyTo_.get())) {
        replies_.push_back(reply);
        return true;
    }
    for (const std::shared_ptr<MarkupAnnotation>& child : replies_) {
        if (child->AttachReply(reply))
            return true;
    }
    return false;
}

// The same search by annotation name; with duplicate names the first match in depth-first order
// gets the reply. Only the tree changes: the reply's own inReplyTo_ is not set.
bool MarkupAnnotation::AddReplyByName(const std::string& name,
                                      const std::shared_ptr<MarkupAnnotation>& reply) {
    if (GetName() == name) {
        replies_.push_back(reply);
        return true;
    }
    for (const std::shared_ptr<MarkupAnnotation>& child : replies_) {
        if (child->AddReplyByName(name, reply))
            return true;
    }
    return false;
}

// Replies are asked through this same method, so a changed pop-up deep in the tree is enough for
// true.
bool MarkupAnnotation::HasChanges() const {
    if (IsModified() || (popup_ != nullptr && popup_->IsModified()))
        return true;
    for (const std::shared_ptr<MarkupAnnotation>& reply : replies_) {
        if (reply->HasChanges())
            return true;
    }
    return false;
}

}  // namespace Core
