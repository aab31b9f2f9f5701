#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fonts/simple_font_resource.h"
#include "engine/fonts/type3_glyph_content.h"
#include "engine/fonts/type3_glyphs_description.h"

namespace Core {

// A font of /Subtype /Type3: one byte per code, each glyph a content stream (its procedure)
// that the page content layer parses once, the first time a content stream selects the font,
// and that is replayed through /FontMatrix when text is drawn. Glyph indices are positions in
// the name-ordered cache of parsed procedures.
//
// A procedure may select its own font or show text in it; the nesting of glyph parsing and of
// glyph drawing is bounded so that such fonts end instead of recursing without end.
class Type3FontResource : public SimpleFontResource<Type3GlyphsDescription, Type3Encoding> {
public:
    // Deeper nesting of Type 3 glyphs inside Type 3 glyphs draws nothing.
    static constexpr int kMaxGlyphNesting = 8;
    // Glyphs drawn inside the glyphs of one outermost text run, at every depth together; those
    // beyond draw nothing.
    static constexpr int kMaxNestedGlyphDraws = 4096;

    // Without a loader nothing parses the procedures: the font measures and decodes but draws
    // nothing.
    Type3FontResource(CFree_Type& freeType, std::shared_ptr<Type3ContentLoader> loader);

    // The position of the first byte's glyph name (".notdef" without one) in the glyph cache;
    // the cache's size for a name it lacks, 0 before the cache is filled.
    int32_t GetGlyphIndex(std::string_view codes) override;
    // A /FontBBox taller than this many of the font's widest advances says nothing of its
    // glyphs.
    static constexpr float kMaxBoxToWidth = 4.0f;

    // The description's ascent when it is not 0, else the top of /FontBBox through /FontMatrix
    // (for a box that says nothing of the glyphs, the widest advance; a quarter of it below
    // the baseline for the descent).
    float GetAscent() const override;
    float GetDescent() const override;
    // The character of the code's glyph name; where the name says nothing (a converter's
    // "BC" or "D0"), the character of the code in the /BaseEncoding the encoding names, as the
    // code was chosen by.
    char16_t UnicodeTextForCode(std::string_view codes, GlyphText& text) const override;
    // A Type 3 font has no program with a space of its own: its word space is a third of the
    // em its advances tell, its median letter taken as half an em wide. (The glyphs of a font
    // drawn in units of the device may be dozens of text units wide under a tiny size; a third
    // of a text unit would read every kern between them as a word gap.) 0 without advances.
    float GetProgramSpaceWidth() const override;
    // Replays each glyph's procedure under the font matrix, the glyph matrix of size, scaling
    // and rise, and its place in the run; render mode 3 draws nothing.
    void DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) override;
    // The description's family or font name, else the generated name; kind 2.
    FontFamilyHandle GetName() override;
    int32_t GetStyle() override { return 0; }
    bool IsType3() const override { return true; }
    bool FlipsGlyphSpace() const override {
        const Math::Matrix& m = GetGlyphSource().fontMatrix;
        return m.a() * m.d() - m.b() * m.c() < 0.0f;
    }
    // Parses every procedure, in name order, once per font: the first call that finds the cache
    // empty fills it. A font without a /Resources of its own takes its own table over the
    // dictionary these read from (these themselves when the loader makes none).
    void UpdateGlyphDescription(PageResources& resources) override;
    bool AcceptsSubtype(std::string_view subtype) const override { return subtype == "Type3"; }

    // Drops the parsed procedures and the font's own resources. Both may hold this font (a
    // procedure that shows text in its own font) or fonts that hold it; the repository that
    // owns the fonts calls this as it goes, so that such fonts are freed.
    void ReleaseGlyphs() noexcept;
    // The parsed procedures go with the font's data, and the uses their content took of the
    // font's own resources go back: the procedures are parsed again when the font is used anew.
    void DoUnload() override;

    // "Type3_" and the instance number: 0 for the first Type 3 font of the process.
    std::string GetGeneratedName() const;
    int32_t GetInstanceNumber() const noexcept { return instance_; }
    const std::map<std::string, std::shared_ptr<Type3GlyphContent>, std::less<>>& GetGlyphCache()
        const noexcept {
        return glyphs_;
    }

    using SimpleFontResource::GetDescription;
    using SimpleFontResource::GetEncoding;
    using SimpleFontResource::GetGlyphSource;
    using SimpleFontResource::GetWidths;

protected:
    void CheckBaseFont(const FontDescription& description,
                       const std::optional<std::string>& baseFont) override;
    DescriptionPtr DescriptionFromBaseFont(const std::optional<std::string>& baseFont) override;
    Type3GlyphsDescription LoadGlyphProgram(PDFObjectDictionary& dictionary,
                                            ResourceContext* context,
                                            const DescriptionPtr& description) override;
    EncodingPtr LoadEncoding(const DescriptionPtr& description,
                             const Type3GlyphsDescription& glyphs, PDFObject& entry,
                             ResourceContext* context) override;
    EncodingPtr DefaultEncoding(const DescriptionPtr& description,
                                const Type3GlyphsDescription& glyphs) override;
    Math::Matrix GetFontMatrix(const Type3GlyphsDescription& glyphs) const override {
        return glyphs.fontMatrix;
    }

private:
    float BoxExtent(float y) const;
    // The top (or bottom) of the glyphs in glyph space: /FontBBox's, or what stands for a box
    // that says nothing of them.
    float BoxTopOrBottom(bool top) const;

    std::map<std::string, std::shared_ptr<Type3GlyphContent>, std::less<>> glyphs_;
    int32_t instance_;
    std::shared_ptr<Type3ContentLoader> loader_;
    ResourceContext* context_ = nullptr;
    bool filling_ = false;
};

}  // namespace Core
