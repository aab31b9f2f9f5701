#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/forms/markup_annotation.h"

namespace Core {

class PDFObjectArray;

// The point a moved by d away from b along the line through both; a itself when they are the
// same point.
Math::Point OffsetFromEdge(const Math::Point& a, const Math::Point& b, float d);

// The text markups (/Subtype /Highlight, /Underline, /Squiggly, /StrikeOut). Markups made from
// a text selection are highlights with an appearance of their own: one translucent band with
// bulging ends per selected run of text. Loaded markups keep the appearance and QuadPoints the
// file gave them.
class TextMarkupAnnotation : public MarkupAnnotation {
public:
    enum Kind : int32_t {
        kNone = 0,
        kHighlight = 1,
        kUnderline = 2,
        kSquiggly = 3,
        kStrikeOut = 4
    };

    // For loading.
    explicit TextMarkupAnnotation(Repository* repository);
    // A highlight of a selection: its bounding rectangle, contents (Windows-1252 bytes), name,
    // author, a Windows colour value and one quadrilateral per selected run of text.
    TextMarkupAnnotation(const Math::Rectangle& bounds, const std::string& contents,
                         const std::string& name, const std::string& author, int32_t color,
                         const std::vector<Math::Tetragon>& quadrilaterals, Repository* repository);
    // A highlight made by a program: its rectangle, contents (kept as given, every character),
    // title (T), a Windows colour value, whether its pop-up opens, and one quadrilateral per
    // marked piece, which become its QuadPoints.
    TextMarkupAnnotation(const Math::Rectangle& rect, std::u16string contents,
                         const std::string& title, int32_t color, bool popupOpen,
                         const std::vector<Math::Tetragon>& quadrilaterals, Repository* repository);
    ~TextMarkupAnnotation() override;

    // The markup entries; the kind from Subtype; QuadPoints kept as read.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The markup protocol with Subtype and Subj of the kind and QuadPoints. A markup of kind 0 is
    // neither stored nor listed.
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* inReplyTo) override;
    // The bands of the quadrilaterals, relative to the rectangle, as the appearance.
    void BuildHighlightAppearance(const Math::Rectangle& rect,
                                  const std::vector<Math::Tetragon>& quadrilaterals);

    int32_t GetKind() const noexcept { return kind_; }
    const Math::Tetragon& GetQuadrilateral() const noexcept { return quadrilateral_; }
    const PDFObjectArray* GetLoadedQuadPoints() const noexcept { return loadedQuadPoints_.get(); }
    // The quadrilaterals given at construction; empty for the other forms.
    const std::vector<Math::Tetragon>& GetQuadPoints() const noexcept { return quadPoints_; }

protected:
    void CollectModelledKeys(std::vector<std::string_view>& keys) const override;

private:
    Math::Tetragon quadrilateral_;
    std::vector<Math::Tetragon> quadPoints_;
    int32_t kind_ = kNone;
    std::unique_ptr<PDFObjectArray> loadedQuadPoints_;
};

}  // namespace Core
