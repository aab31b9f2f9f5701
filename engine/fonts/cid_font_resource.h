#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/cid_glyphs_widths.h"
#include "engine/fonts/face_font_support.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/glyphable_font_resource.h"
#include "engine/render/colour/pdf_values.h"

namespace Core {

// The glyph index of each CID of a TrueType CIDFont, from its /CIDToGIDMap stream.
struct CidToGidEncoding {
    std::vector<uint32_t> glyphs;
};

// The descendant of a Type 0 font: the glyph program, the advances by CID and, over
// CidToGidEncoding, the glyph index of each CID. It never stands alone; its Type 0 font answers
// the text operations from its members, and on the CIDFont itself they fail.
template <class Mapping>
class CIDFontResource
    : public GlyphableFontResource<std::shared_ptr<FreeTypeFace>, CidGlyphsWidths, Mapping> {
    using Base = GlyphableFontResource<std::shared_ptr<FreeTypeFace>, CidGlyphsWidths, Mapping>;

public:
    using typename Base::DescriptionPtr;
    using typename Base::EncodingPtr;

    explicit CIDFontResource(CFree_Type& freeType) : Base(freeType) {}

    std::vector<GlyphRecord> SplitIntoGlyphs(std::string_view /*codes*/,
                                             const GlyphSpacing& /*spacing*/,
                                             Math::Matrix& /*textMatrix*/) override {
        throw std::logic_error("");
    }
    std::string JoinCodes(const std::vector<GlyphRecord>& /*records*/) const override {
        throw std::logic_error("");
    }
    float GetWidth(std::string_view /*codes*/) const override { throw std::logic_error(""); }
    int32_t GetGlyphIndex(std::string_view /*codes*/) override { throw std::logic_error(""); }
    void DrawPhrase(Graphics::Surface& /*surface*/, const GlyphRun& /*run*/) override {
        throw std::logic_error("");
    }
    std::string CodeForUnicode(char16_t /*unicode*/) const override { throw std::logic_error(""); }
    char16_t UnicodeForCode(std::string_view /*codes*/) const override {
        throw std::logic_error("");
    }

    // Computed once: the face's flags, else the style word of the font name, else that of a
    // substitute face's name.
    int32_t GetStyle() override {
        if (this->style_ == -1)
            this->style_ =
                FaceFonts::StyleOf(this->GetGlyphSource().get(), this->GetDescription().get(),
                                   this->GetProgramSource());
        return this->style_;
    }

    // The advance of the embedded program's space glyph (U+0020 in its Unicode character map)
    // through the font matrix; 0 without a program of the file's own or without such a glyph.
    float GetProgramSpaceWidth() const override {
        const std::shared_ptr<FreeTypeFace>& face = this->GetGlyphSource();
        if (face == nullptr || this->GetProgramSource() != kProgramSourceOwn)
            return 0.0f;
        const uint32_t glyph = face->UnicodeGlyph(0x20);
        if (glyph == 0)
            return 0.0f;
        Math::Size vector(face->GlyphAdvance(glyph), 0.0f);
        this->GetFontMatrix(face).TransformVector(vector);
        return vector.width;
    }

    using Base::GetDescription;
    using Base::GetEncoding;
    using Base::GetFreeType;
    using Base::GetGlyphSource;
    using Base::GetWidths;

protected:
    DescriptionPtr DescriptionFromBaseFont(
        const std::optional<std::string>& /*baseFont*/) override {
        throw std::runtime_error("CIDFont hasn't standard descriptor");
    }
    std::string GetEncodingKey() const override { return "CIDToGIDMap"; }
    EncodingPtr DefaultEncoding(const DescriptionPtr& /*description*/,
                                const std::shared_ptr<FreeTypeFace>& /*face*/) override {
        return nullptr;
    }
    CidGlyphsWidths LoadWidths(PDFObjectDictionary& dictionary, ResourceContext* context,
                               const EncodingPtr& /*encoding*/) override {
        return CidGlyphsWidths::Read(dictionary, PdfValues::FileOf(context));
    }
    CidGlyphsWidths DefaultWidths(const DescriptionPtr& /*description*/,
                                  const std::optional<std::string>& /*baseFont*/,
                                  const EncodingPtr& /*encoding*/) override {
        throw std::runtime_error("have not standard glyphs widths");
    }
    void ScaleWidths(const Math::Matrix& matrix, CidGlyphsWidths& widths) override {
        widths.Scale(matrix);
    }
    // Times for a serif description, else Helvetica, in the style given.
    std::shared_ptr<FreeTypeFace> OpenSubstitute(const FontDescription& description,
                                                 int32_t style) {
        return FaceFonts::OpenStandardSubstitute(GetFreeType(), description.serif, style);
    }
};

// A CIDFont of /Subtype /CIDFontType0: CFF outlines addressed by CID, with a standard
// substitute when nothing is embedded or FreeType rejects the program. It has no CIDToGIDMap.
class Type0CIDFontResource : public CIDFontResource<void> {
public:
    explicit Type0CIDFontResource(CFree_Type& freeType) : CIDFontResource(freeType) {}

    FontFamilyHandle GetName() override;
    bool AcceptsSubtype(std::string_view subtype) const override;

protected:
    std::shared_ptr<FreeTypeFace> LoadGlyphProgram(PDFObjectDictionary& dictionary,
                                                   ResourceContext* context,
                                                   const DescriptionPtr& description) override;
    EncodingPtr LoadEncoding(const DescriptionPtr& description,
                             const std::shared_ptr<FreeTypeFace>& face, PDFObject& entry,
                             ResourceContext* context) override;
};

// A CIDFont of /Subtype /CIDFontType2: TrueType outlines, found by CID through /CIDToGIDMap
// (the CID itself without a map or with /Identity). A program FreeType rejects leaves it
// without a face: it still measures and decodes but draws nothing.
class Type2CIDFontResource : public CIDFontResource<CidToGidEncoding> {
public:
    explicit Type2CIDFontResource(CFree_Type& freeType) : CIDFontResource(freeType) {}

    FontFamilyHandle GetName() override;
    bool AcceptsSubtype(std::string_view subtype) const override;
    // The map's entry for the CID; glyph 0 (.notdef) for a CID past the map's end, as a
    // subset's map often stops before the highest CID a damaged string names.
    uint32_t GlyphIndexForCid(uint32_t cid) const;

protected:
    std::shared_ptr<FreeTypeFace> LoadGlyphProgram(PDFObjectDictionary& dictionary,
                                                   ResourceContext* context,
                                                   const DescriptionPtr& description) override;
    // /Identity gives no map; a stream of big-endian 16-bit glyph indices gives the map.
    EncodingPtr LoadEncoding(const DescriptionPtr& description,
                             const std::shared_ptr<FreeTypeFace>& face, PDFObject& entry,
                             ResourceContext* context) override;
};

}  // namespace Core
