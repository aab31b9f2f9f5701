#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/font_family_handle.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/glyph_text.h"
#include "engine/render/colour/resource.h"

namespace Graphics {
class Path;
class Surface;
}  // namespace Graphics

namespace Core {

class FontCMap;
class PageResources;
class PDFObjectDictionary;

// Program sources: where the glyphs a font draws come from.
inline constexpr int32_t kProgramSourceOwn = 0;        // its own or its standard description's
inline constexpr int32_t kProgramSourceInstalled = 1;  // an installed system font
inline constexpr int32_t kProgramSourceStandard = 2;   // a built-in standard substitute

// The font of a document, one per font dictionary: every user measures, decodes, encodes and
// draws text only through these operations. Codes are the bytes of a shown string (one per
// code in simple fonts, as the CMap says in composite ones); Unicode values are single UTF-16
// units, 0 meaning none. Widths, ascent and descent are in text space for a font size of 1.
//
// Fonts are always held by shared pointers; loading and the lazy caches take no lock and run
// on the thread that loads the page.
class FontResource : public Resource {
public:
    FontResource();
    ~FontResource() override;

    // Keeps a clone of the object, reads /ToUnicode (a map that does not load is dropped and
    // the font loads without it) and calls LoadFont.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The kept reference when the font was loaded from one, else a clone of its dictionary.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;

    // One record per code, in order; the text matrix is moved past each glyph.
    virtual std::vector<GlyphRecord> SplitIntoGlyphs(std::string_view codes,
                                                     const GlyphSpacing& spacing,
                                                     Math::Matrix& textMatrix) = 0;
    // The codes of the records put together; the inverse of SplitIntoGlyphs.
    virtual std::string JoinCodes(const std::vector<GlyphRecord>& records) const = 0;
    // The advance of the first code.
    virtual float GetWidth(std::string_view codes) const = 0;
    virtual int32_t GetGlyphIndex(std::string_view codes) = 0;
    virtual float GetAscent() const = 0;
    // Of the opposite sign to a positive ascent.
    virtual float GetDescent() const = 0;
    // False without a description.
    virtual bool IsSerif() const = 0;
    // GetWidth of CodeOf(U+0020).
    virtual float GetSpaceWidth() const;
    // The description's missing width in text space; 0 without one.
    virtual float GetMissingWidth() const;
    // The advance in text space of the space glyph of the font's own program, found by its
    // character map, for a font that has no code for the space; 0 when it has none.
    virtual float GetProgramSpaceWidth() const;
    // The width of a space for telling words apart: the font's space glyph where it has one
    // of a width, else its program's space, else its missing width where that is no wider
    // than its letters (n, o, e, a or 0, the first it has of a width), else 0 (callers then
    // take a third of an em). A space that takes the missing width (outside the widths) is
    // judged as the missing width is.
    // Fixed once the font has loaded.
    float GetWordSpaceWidth() const;
    // Callers skip runs of render mode 3 (invisible).
    virtual void DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) = 0;
    // The outlines of the run's glyphs where DrawPhrase would paint them (in the same space),
    // as one winding-filled path; text shown in a clipping mode clips to it. Null when the
    // font has no outlines to give, which this base answers.
    virtual std::shared_ptr<Graphics::Path> GetPhraseOutline(const GlyphRun& run);
    // The name without subset tag and the kind of outlines; filled on first use.
    virtual FontFamilyHandle GetName() = 0;
    // 0 regular, 1 bold, 2 italic, 3 bold italic; filled on first use.
    virtual int32_t GetStyle() = 0;
    // The description's serif flag; only for loaded fonts.
    virtual bool GetSerifFlag() const = 0;
    virtual bool IsType3() const;
    // Whether the font's own matrix mirrors its glyphs (a Type 3 /FontMatrix of negative
    // determinant): text drawn through a mirrored text matrix then reads upright.
    virtual bool FlipsGlyphSpace() const;
    // Called right after Tf selected a font whose IsType3 answers true; throws
    // std::logic_error for every other font.
    virtual void UpdateGlyphDescription(PageResources& resources);
    // Builds everything the font answers from; the last step of DoLoad.
    virtual void LoadFont(PDFObjectDictionary& dictionary, ResourceContext* context) = 0;
    // Whether a dictionary of that /Subtype belongs to this class.
    virtual bool AcceptsSubtype(std::string_view subtype) const = 0;
    // Empty when the font cannot encode the value.
    virtual std::string CodeForUnicode(char16_t unicode) const = 0;
    // 0 when the font has none.
    virtual char16_t UnicodeForCode(std::string_view codes) const = 0;
    // The same with the whole text where the one unit does not tell it (a glyph named for
    // several characters): a presentation form's letters here.
    virtual char16_t UnicodeTextForCode(std::string_view codes, GlyphText& text) const;

    // The /ToUnicode map wins over the encoding for the codes it maps.
    char16_t UnicodeOf(std::string_view codes) const;
    // The same with the whole text beside the unit (see GlyphText).
    char16_t UnicodeOf(std::string_view codes, GlyphText& text) const;
    // Never empty: a value the font cannot encode gives its two bytes, high byte first.
    std::string CodeOf(char16_t unicode) const;
    // Whether the font has a real code for the value.
    bool CanEncode(char16_t unicode) const;
    // The values CodeOf gave a real code for: the characters text in this font was given, so
    // that a font embedded whole can be written as a subset of them. Any thread.
    std::set<char16_t> GetEncodedCharacters() const;
    int32_t GetProgramSource() const noexcept { return programSource_; }
    // An installed face the editor took for letters a document's font lacks: it sets those
    // letters on the document font's lines without raising or lowering them.
    bool IsStandIn() const noexcept { return standIn_; }
    void MarkStandIn() noexcept { standIn_ = true; }

    // Empty without a map, or when it did not load.
    const std::shared_ptr<FontCMap>& GetToUnicode() const noexcept { return toUnicode_; }
    // The clone of the object the font was loaded from, or null.
    const PDFObject* GetFontObject() const noexcept { return fontObject_.get(); }

protected:
    void SetProgramSource(int32_t source) noexcept { programSource_ = source; }

    // Name caches of GetName and GetStyle.
    std::string name_;
    int32_t nameKind_ = kFamilyKindType1;
    int32_t style_ = -1;  // until computed

private:
    // The code of the value through the map, or else the encoding; empty when none.
    std::string EncodedCode(char16_t unicode) const;

    float MeasureWordSpace() const;
    // The missing width where it can stand for the space, else 0.
    float MissingWidthAsSpace(float missing) const;

    std::shared_ptr<FontCMap> toUnicode_;
    std::shared_ptr<PDFObject> fontObject_;
    mutable std::mutex encodedLock_;
    mutable std::set<char16_t> encoded_;
    float wordSpaceWidth_ = -1.0f;  // until the font has loaded
    int32_t programSource_ = kProgramSourceOwn;
    bool standIn_ = false;
};

}  // namespace Core
