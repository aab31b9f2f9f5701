#pragma once

#include "engine/forms/annotation.h"

namespace Core {

// The pop-up of a markup annotation (/Subtype /Popup): where the note window of its parent is
// shown and whether it is open. It is never listed on its own: its parent loads, colours and
// saves it.
class PopupAnnotation : public Annotation {
public:
    // Closed, before Load.
    explicit PopupAnnotation(Repository* repository);
    // Closed, on the rectangle (which touches it and marks it modified). The third argument of
    // the design's constructor is not used.
    PopupAnnotation(Repository* repository, const Math::Rectangle& rect);

    // The base's entries, then /Open when it is a boolean given directly.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // When new or modified: the base's dictionary with Subtype /Popup, Open and Parent, stored;
    // its reference appended to `annots`. Answers a copy of its own reference.
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* parent) override;

    bool IsOpen() const noexcept { return open_; }
    // Marks modified; the modification date stays.
    void SetOpen(bool open);

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;

private:
    bool open_ = false;
};

}  // namespace Core
