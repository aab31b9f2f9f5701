#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/fonts/cid_font_resource.h"
#include "engine/fonts/face_font_support.h"
#include "engine/fonts/font_cmap.h"
#include "engine/fonts/font_resource.h"

namespace Core {

// Registry, Ordering and Supplement of a CIDFont's /CIDSystemInfo.
struct CidSystemInfo {
    std::string registry;
    std::string ordering;
    int32_t supplement = 0;
};

// A font of /Subtype /Type0: shown strings are split into codes and CIDs by the /Encoding CMap
// (predefined or embedded); the one descendant CIDFont gives the advances by CID and the glyph
// program. Without /ToUnicode, Unicode comes from the character collection's UCS2 CMap of the
// predefined CMap folder, else from the CID itself. Text is laid out horizontally in every
// writing mode.
template <class Descendant>
class Type0FontResource : public FontResource {
public:
    explicit Type0FontResource(CFree_Type& freeType) : descendant_(freeType) {}
    ~Type0FontResource() override;

    void DoUnload() override;
    // One record per decoded code; a lone byte an identity CMap cannot complete is dropped.
    std::vector<GlyphRecord> SplitIntoGlyphs(std::string_view codes, const GlyphSpacing& spacing,
                                             Math::Matrix& textMatrix) override;
    std::string JoinCodes(const std::vector<GlyphRecord>& records) const override;
    // The first CID's width, else the default width; std::out_of_range for codes that decode
    // to nothing.
    float GetWidth(std::string_view codes) const override;
    // The first CID (CFF) or its CIDToGIDMap entry (TrueType).
    int32_t GetGlyphIndex(std::string_view codes) override;
    float GetAscent() const override { return descendant_.GetAscent(); }
    float GetDescent() const override { return descendant_.GetDescent(); }
    float GetMissingWidth() const override { return descendant_.GetMissingWidth(); }
    float GetProgramSpaceWidth() const override { return descendant_.GetProgramSpaceWidth(); }
    bool IsSerif() const override;
    // Draws nothing when the descendant has no face.
    void DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) override;
    // The descendant's glyph outlines where DrawPhrase paints them, for text that clips.
    std::shared_ptr<Graphics::Path> GetPhraseOutline(const GlyphRun& run) override;
    FontFamilyHandle GetName() override { return descendant_.GetName(); }
    // The face's bold and italic flags; -1, not kept, while there is no face.
    int32_t GetStyle() override;
    bool GetSerifFlag() const override { return descendant_.GetSerifFlag(); }
    void LoadFont(PDFObjectDictionary& dictionary, ResourceContext* context) override;
    bool AcceptsSubtype(std::string_view subtype) const override { return subtype == "Type0"; }
    // The code of the encoding that gives the value's CID in the UCS2 CMap; empty without one.
    std::string CodeForUnicode(char16_t unicode) const override;
    // The first CID's value in the UCS2 CMap, else the value the embedded program's own
    // character map gives its glyph, else the CID's low 16 bits, 0 (unknown) for a control
    // character.
    char16_t UnicodeForCode(std::string_view codes) const override;

    const Descendant& GetDescendant() const noexcept { return descendant_; }
    const FontCMap& GetEncodingCMap() const noexcept { return encoding_; }
    const std::shared_ptr<FontCMap>& GetUcs2CMap() const noexcept { return ucs2_; }
    const std::string& GetRegistry() const noexcept { return registry_; }
    const std::string& GetOrdering() const noexcept { return ordering_; }
    int32_t GetSupplement() const noexcept { return supplement_; }

    // /Registry and /Ordering, required strings, and /Supplement, an optional integer.
    static CidSystemInfo ReadSystemInfo(PDFObjectDictionary& info, PDFObjectResolver& file);

private:
    uint32_t FirstCid(std::string_view codes) const;

    Descendant descendant_;
    FontCMap encoding_;
    std::shared_ptr<FontCMap> ucs2_;
    // Glyph index to the smallest value the program's character maps give it, read once at
    // loading for a font without /ToUnicode or UCS2 CMap.
    std::unordered_map<uint32_t, char16_t> glyphUnicode_;
    std::string registry_;
    std::string ordering_;
    int32_t supplement_ = 0;
    FaceFonts::GlyphOutlineCache outlines_;
};

extern template class Type0FontResource<Type0CIDFontResource>;
extern template class Type0FontResource<Type2CIDFontResource>;

}  // namespace Core
