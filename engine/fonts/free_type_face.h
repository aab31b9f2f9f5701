#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/rectangle.h"
#include "engine/base/runtime/critical_section.h"

namespace Graphics {
class Path;
}

namespace Core {

// Face kinds.
inline constexpr int32_t kFaceKindType1OrCff = 0;
inline constexpr int32_t kFaceKindTrueType = 1;

// One record of a TrueType name table; name ID 65535 marks an empty record.
struct SfntNameRecord {
    uint16_t platformId = 0;
    uint16_t encodingId = 0;
    uint16_t nameId = 0xFFFF;
    uint16_t languageId = 0;
    std::string text;

    bool operator==(const SfntNameRecord&) const = default;
};

// The three names of a face, fixed when it is opened.
struct FaceNames {
    std::string family;
    std::string postScript;
    std::string styled;
};

// The names of a TrueType face from its name table records: family (ID 1), PostScript (ID 6)
// and the styled name made from the full name (ID 4), preferring Macintosh Roman (1,0), then
// Windows Unicode (3,1), then Adobe Latin-1 (7,3) records; records of other platforms give no
// text. Unicode texts are narrowed through the global locale, "?" for what it cannot hold.
FaceNames NameTableFaceNames(const std::vector<SfntNameRecord>& records);

// One open font program with lengths in a glyph space of 1000 units per em, y up. Shared by
// the fonts that use it; closed with the last reference.
//
// FreeType objects are not used concurrently: the operations that run FreeType hold the face
// lock, one recursive lock for all faces of all library instances. Fields fixed at opening
// (names, metrics of the face record, flags, counts) are read without it.
class FreeTypeFace {
public:
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    static CriticalSection& FaceLock();

    // kFaceKindTrueType or kFaceKindType1OrCff; std::runtime_error "bad font face type" for
    // another format.
    int32_t FaceKind() const;
    const std::string& FamilyName() const { return names_.family; }
    const std::string& PostScriptName() const { return names_.postScript; }
    const std::string& StyledName() const { return names_.styled; }

    float Ascender() const;
    float Descender() const;
    // Left xMin, top yMax, right xMax, bottom yMin.
    Math::Rectangle FontBBox() const;
    // 0 for a glyph that cannot be loaded.
    float GlyphAdvance(uint32_t glyph) const;
    // The outline as a winding-filled path of closed figures, quadratic segments as cubic ones
    // (control point first, end point second); empty for a glyph without contours or that
    // cannot be loaded.
    std::shared_ptr<Graphics::Path> GlyphOutline(uint32_t glyph) const;
    // Empty when the face has no name for the glyph; at most 63 bytes.
    std::string GlyphName(uint32_t glyph) const;
    std::vector<std::string> GlyphNames() const;

    // The encoding of a Type 1 or CFF program: its code to glyph name through the synthetic
    // Adobe charmap (platform 7). Leaves that charmap current.
    std::map<uint8_t, std::string> BuiltInEncoding();
    // Unicode value to glyph index from every charmap, converted to Unicode, then from the glyph
    // names found in the glyph list. Throws std::runtime_error "bad font encoding" for a charmap
    // without a converter.
    std::map<uint16_t, int32_t> UnicodeToGlyph();
    // Glyph index to advance, over the Unicode charmap.
    std::map<uint16_t, float> GlyphAdvances();
    // The glyph of a code in the current charmap, 0 when none. Without the face lock.
    uint32_t CharIndex(uint32_t code) const;
    // The glyph a Unicode charmap gives the value, 0 when none; the current charmap stays.
    uint32_t UnicodeGlyph(uint32_t unicode) const;
    // 0 when no glyph has that name. Without the face lock.
    uint32_t GlyphIndexByName(const std::string& name) const;
    // The first charmap with both IDs, or -1.
    int32_t FindCharmap(uint16_t platformId, uint16_t encodingId) const;
    // Low 8 bits of each code of the charmap to its glyph; makes the charmap current.
    std::map<uint8_t, int32_t> CharmapCodes(int32_t index);
    bool HasSymbolCharmap() const;
    std::map<uint8_t, int32_t> SymbolCharmapCodes();
    bool HasUnicodeCharmap() const;
    void SelectUnicodeCharmap();
    bool HasMacRomanCharmap() const;
    std::map<uint8_t, int32_t> MacRomanCharmapCodes();
    void SelectMacRomanCharmap();

    // Fields of the face record fixed at opening.
    int32_t GlyphCount() const { return static_cast<int32_t>(face_->num_glyphs); }
    int32_t CharmapCount() const { return face_->num_charmaps; }
    uint16_t UnitsPerEm() const { return face_->units_per_EM; }
    bool HasGlyphNames() const { return (face_->face_flags & FT_FACE_FLAG_GLYPH_NAMES) != 0; }
    long StyleFlags() const { return face_->style_flags; }
    FT_Face GetFace() const { return face_; }

private:
    friend class CFree_Type;

    // Takes the face; `library` keeps the library alive for as long as the face.
    FreeTypeFace(FT_Face face, std::shared_ptr<FT_LibraryRec_> library);
    void MakeFaceNames();
    void MakePostScriptNames();
    void MakeNameTableNames();
    // The walk of the current charmap from its first code; calls step(code, glyph) for the
    // first pair, even when the charmap is empty, and for each later pair with a glyph.
    template <class Step>
    void WalkCurrentCharmap(Step step) const;
    float Scale() const;

    FT_Face face_;
    std::shared_ptr<FT_LibraryRec_> library_;
    FaceNames names_;
    // The face's box never changes once it is open; the line measures of every run ask for it.
    Math::Rectangle bbox_;
};

}  // namespace Core
