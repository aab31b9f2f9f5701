#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fonts/face_font_resource.h"
#include "engine/fonts/true_type_encoding.h"

namespace Core {

// A font of /Subtype /TrueType: one byte per code, glyphs found through the program's
// charmaps, from the embedded program, an installed font of the same name or a standard
// substitute. A font without /FontDescriptor must carry a standard name or a Windows name of a
// standard face ("Arial,Bold", "CourierNew") and takes that face's description and widths.
class TrueTypeFontResource : public FaceFontResource<TrueTypeEncoding, kFamilyKindTrueType> {
public:
    explicit TrueTypeFontResource(CFree_Type& freeType) : FaceFontResource(freeType) {}

    // From the face's box alone; 0 without a face.
    float GetAscent() const override;
    float GetDescent() const override;
    bool AcceptsSubtype(std::string_view subtype) const override;

protected:
    int32_t FindStandardFace(std::string_view name) const override;
    // A copy of the standard face's description, its program marked TrueType so that it opens
    // from memory; "Not standard font." for a name the standard table does not know.
    DescriptionPtr DescriptionFromBaseFont(const std::optional<std::string>& baseFont) override;
    std::shared_ptr<FreeTypeFace> LoadGlyphProgram(PDFObjectDictionary& dictionary,
                                                   ResourceContext* context,
                                                   const DescriptionPtr& description) override;
    EncodingPtr LoadEncoding(const DescriptionPtr& description,
                             const std::shared_ptr<FreeTypeFace>& face, PDFObject& entry,
                             ResourceContext* context) override;
    EncodingPtr DefaultEncoding(const DescriptionPtr& description,
                                const std::shared_ptr<FreeTypeFace>& face) override;
    // Codes the named base leaves undefined take StandardEncoding's names.
    void CompleteBaseEncoding(EncodingMap& base) override;
};

}  // namespace Core
