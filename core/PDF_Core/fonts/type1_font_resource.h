#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fonts/face_font_support.h"
#include "fonts/free_type_face.h"
#include "fonts/simple_font_resource.h"
#include "fonts/type1_encoding.h"

namespace Core {

// A font of /Subtype /Type1 or /MMType1: one byte per code, glyphs found by name in a face
// opened from the embedded program, an installed font of the same name or a standard Times or
// Helvetica substitute. A font without /FontDescriptor must name one of the standard faces and
// takes its description, program and widths.
class Type1FontResource : public SimpleFontResource<std::shared_ptr<FreeTypeFace>, Type1Encoding> {
public:
    explicit Type1FontResource(CFree_Type& freeType) : SimpleFontResource(freeType) {}

    // The glyph whose name the first byte's encoding entry (".notdef" without one) gives; one
    // past the last glyph when the face has no glyph of that name.
    int32_t GetGlyphIndex(std::string_view codes) override;
    // The description's ascent (or box top), else the face's box top.
    float GetAscent() const override;
    float GetDescent() const override;
    void DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) override;
    // The outline of a glyph in 1000 units per em, kept once loaded; null for a glyph without
    // contours or a font without a face.
    std::shared_ptr<const Graphics::Path> GlyphOutline(uint32_t glyph);
    FontFamilyHandle GetName() override;
    int32_t GetStyle() override;
    bool AcceptsSubtype(std::string_view subtype) const override;

    using SimpleFontResource::GetDescription;
    using SimpleFontResource::GetEncoding;
    using SimpleFontResource::GetGlyphSource;
    using SimpleFontResource::GetWidths;

protected:
    // A copy of the standard face's description, program included; "Not standard font." for
    // any other name.
    DescriptionPtr DescriptionFromBaseFont(const std::optional<std::string>& baseFont) override;
    std::shared_ptr<FreeTypeFace> LoadGlyphProgram(PDFObjectDictionary& dictionary,
                                                   ResourceContext* context,
                                                   const DescriptionPtr& description) override;
    EncodingPtr LoadEncoding(const DescriptionPtr& description,
                             const std::shared_ptr<FreeTypeFace>& face, PDFObject& entry,
                             ResourceContext* context) override;
    EncodingPtr DefaultEncoding(const DescriptionPtr& description,
                                const std::shared_ptr<FreeTypeFace>& face) override;
    SimpleGlyphsWidths DefaultWidths(const DescriptionPtr& description,
                                     const std::optional<std::string>& baseFont,
                                     const EncodingPtr& encoding) override;
    // A symbolic font's face encoding; StandardEncoding otherwise.
    EncodingMap StandardBaseEncoding(const DescriptionPtr& description,
                                     const std::shared_ptr<FreeTypeFace>& face) override;

private:
    FaceFonts::GlyphOutlineCache outlines_;
    std::shared_ptr<FreeTypeFace> OpenSubstitute(const FontDescription& description);
};

}  // namespace Core
