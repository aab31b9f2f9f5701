#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fonts/face_font_resource.h"
#include "engine/fonts/type1_encoding.h"

namespace Core {

// A font of /Subtype /Type1 or /MMType1: one byte per code, glyphs found by name in a face
// opened from the embedded program, an installed font of the same name or a standard Times or
// Helvetica substitute. A font without /FontDescriptor must name one of the standard faces and
// takes its description, program and widths.
class Type1FontResource : public FaceFontResource<Type1Encoding, kFamilyKindType1> {
public:
    explicit Type1FontResource(CFree_Type& freeType) : FaceFontResource(freeType) {}

    // The description's ascent (or box top), else the face's box top.
    float GetAscent() const override;
    float GetDescent() const override;
    bool AcceptsSubtype(std::string_view subtype) const override;

protected:
    int32_t FindStandardFace(std::string_view name) const override;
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
    // A symbolic font's face encoding; StandardEncoding otherwise.
    EncodingMap StandardBaseEncoding(const DescriptionPtr& description,
                                     const std::shared_ptr<FreeTypeFace>& face) override;
};

}  // namespace Core
