#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/forms/annotation.h"

namespace Core {

class PDFDate;
class PDFObject;
class PopupAnnotation;

// The base of the annotation kinds with a pop-up note and authoring data (sticky notes, text
// markups, stamps, ink, squares and circles): pop-up, author, subject, rich contents, opacity,
// creation date, the annotation it replies to and its replies. Strings are kept as the bytes
// the file held.
class MarkupAnnotation : public Annotation {
public:
    // Code of CAnnotations_Exception for a markup annotation without a pop-up.
    static constexpr int32_t kMissingPopup = 59;

    MarkupAnnotation(Repository* repository, int32_t type);
    ~MarkupAnnotation() override;

    // The base's entries, the pop-up (loaded from /Popup, or a new one on the annotation's
    // rectangle when there is none to load), CreationDate, IRT, Subj, T, RC and CA.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The base's colour, the pop-up's too.
    void SetColor(int32_t color) override;
    void ClearColor() override;
    // The opacity on the appearance's alphas, then the base's drawing.
    void DrawAppearance(DrawContext& context, bool force) override;

    // The base's dictionary with CreationDate, T, RC, IRT (the given reference, only for a
    // reply), CA and Subj. CAnnotations_Exception 59 without a pop-up.
    virtual std::unique_ptr<PDFObjectDictionary> BuildMarkupDictionary(
        const PDFObjectReference* inReplyTo);
    // Rebuilds the appearance of the kinds that draw their own; nothing here.
    virtual void UpdateAppearance();

    const std::shared_ptr<PopupAnnotation>& GetPopup() const noexcept { return popup_; }
    // Does not mark the annotation modified.
    void SetPopup(std::shared_ptr<PopupAnnotation> popup) { popup_ = std::move(popup); }
    void CreateDefaultPopup();
    // 180 x 120 to the right of the annotation, 50 below its bottom edge.
    Math::Rectangle GetDefaultPopupRect() const;
    // Moves the pop-up, keeping its size, so that it lies on the page's box (as far as it fits):
    // a default pop-up of an annotation near the right or bottom edge would lie beside the page.
    void KeepPopupOn(const Math::Rectangle& pageBox);

    const std::shared_ptr<PDFDate>& GetCreationDate() const noexcept { return creationDate_; }
    void SetCreationDate(std::shared_ptr<PDFDate> date);
    const std::shared_ptr<PDFObject>& GetInReplyTo() const noexcept { return inReplyTo_; }
    void SetInReplyTo(std::shared_ptr<PDFObject> reference);
    const std::string& GetSubject() const noexcept { return subject_; }
    void SetSubject(std::string subject);
    const std::string& GetAuthor() const noexcept { return author_; }
    void SetAuthor(std::string author);
    const std::string& GetRichContents() const noexcept { return richContents_; }
    float GetOpacity() const noexcept { return opacity_; }
    void SetOpacity(float opacity);

    const std::vector<std::shared_ptr<MarkupAnnotation>>& GetReplies() const noexcept {
        return replies_;
    }
    // Takes the reply when it answers this annotation (its IRT is this one's reference),
    // otherwise offers it to the replies, depth first.
    bool AttachReply(const std::shared_ptr<MarkupAnnotation>& reply);
    // The same by this annotation's name (NM).
    bool AddReplyByName(const std::string& name, const std::shared_ptr<MarkupAnnotation>& reply);
    // This annotation, its pop-up or a reply (depth first) is modified.
    bool HasChanges() const;

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;
    // The store protocol of every markup kind. When new or modified: the kind's dictionary
    // (`build`) stored, then the pop-up saved and /Popup set to it; otherwise only the pop-up
    // saved. Then the own reference appended to `annots` and the modified mark cleared. An
    // exception of `build` leaves everything as it was.
    void StoreMarkup(const std::function<std::unique_ptr<PDFObjectDictionary>()>& build,
                     PDFObjectArray* annots);

private:
    std::shared_ptr<PDFDate> creationDate_;
    std::shared_ptr<PDFObject> inReplyTo_;
    std::string subject_;
    std::string author_;
    std::string richContents_;
    float opacity_ = 1.0f;
    std::shared_ptr<PopupAnnotation> popup_;
    // The pop-up was made at load for an annotation that had none usable: it is written only
    // once it or the annotation changes, so that an untouched annotation gains no pop-up.
    bool popupMadeAtLoad_ = false;
    std::vector<std::shared_ptr<MarkupAnnotation>> replies_;
};

}  // namespace Core
