#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/document/defaults/startup_defaults.h"
#include "engine/forms/markup_annotation.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/text_state.h"

namespace Core {

class FontResource;
class PredefinedAppStreamsMan;
class XObjectForm;

// The names of the 18 standard stamps, both ways.
using StandardStampNames = StampNameMaps;

// The start-up table's maps, filled by the first call (thread-safe) and read-only afterwards.
const StandardStampNames& BuildStandardStampNames();

// The box of a dynamic stamp: 300 x 100 from the origin.
inline const Math::Rectangle& DynamicStampBox = GetStartupDefaults().dynamicStampRectangle;

// The rectangle of a standard stamp's box size with its left-top corner at the point; an index
// outside 1 to 17 takes index 0's box.
Math::Rectangle StampRectAt(const Math::Point& point, int32_t index);
// The same with the size of the rectangle.
Math::Rectangle StampRectOfSize(const Math::Point& point, const Math::Rectangle& size);

// The rubber stamp (/Subtype /Stamp): a standard stamp with a built-in picture, a custom stamp
// showing a form, or a dynamic stamp framing a line of text.
class StampAnnotation : public MarkupAnnotation {
public:
    enum Kind : int32_t { kStandard = 0, kCustom = 1, kDynamic = 2 };

    // A custom stamp with the repository's default font at automatic size. The predefined
    // appearances (not owned) live as long as the document.
    StampAnnotation(Repository* repository, PredefinedAppStreamsMan* predefined);

    // The markup entries; false for a Subtype naming another kind; Name selects a standard
    // stamp (its built-in picture when the file gives no appearance) or makes it custom.
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // The markup protocol with Subtype /Stamp and Name (the standard name, or /Custom).
    std::unique_ptr<PDFObjectReference> Save(PDFObjectArray* annots,
                                             const PDFObjectReference* inReplyTo) override;
    // The markup colour, the text's colours, and a dynamic stamp rebuilt.
    void SetColor(int32_t color) override;

    void SelectStandardStamp(int32_t index);
    void SetStandardColor();
    void SetSubjectFromName();
    void SetCustomAppearance(std::shared_ptr<XObjectForm> form);
    void MakeDynamic();

    const std::u16string& GetText() const noexcept { return text_; }
    void SetText(std::u16string text);
    const std::shared_ptr<FontResource>& GetFont() const noexcept { return textState_.font.font; }
    void SetFont(std::shared_ptr<FontResource> font);
    float GetFontSize() const noexcept { return textState_.font.size; }
    void SetFontSize(float size);
    int32_t GetKind() const noexcept { return kind_; }
    void SetKind(int32_t kind);
    int32_t GetStandardIndex() const noexcept { return standardIndex_; }

    // The appearances of the kinds: the built-in picture, a form, the composed dynamic stamp.
    void ApplyStandardAppearance();
    void ShowForm(std::shared_ptr<XObjectForm> form);
    void RebuildDynamicAppearance();
    std::shared_ptr<RasterImage> BuildDynamicAppearance();
    std::shared_ptr<XObjectForm> BuildDynamicBackground();
    void BuildDynamicText(XObjectForm& form);

private:
    void Install(std::shared_ptr<RasterImage> element);
    void FollowColor();

    int32_t kind_ = kCustom;
    std::u16string text_;
    TextState textState_;
    GraphicsParameters graphics_;
    int32_t standardIndex_ = 0;
    PredefinedAppStreamsMan* predefined_;
};

}  // namespace Core
