/*
 * Gives tests a font whose metrics can be worked out by hand. Splitting codes makes one record for
 * each byte and moves the text matrix along. Painting and outlines both take their shape from
 * Boxes, so pixels and outline geometry agree.
 */
#pragma once

// Test support: a font of one-byte codes with fixed widths (500 per mille, 250 for the space,
// 1000 for "W"), ascent 0.8 and descent −0.2, whose Unicode value is the code below 128 and
// none above. It paints each glyph as its box (advance wide, descent to ascent) and gives the
// same boxes as its outlines unless told to have none.

#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/font_resource.h"
#include "engine/fonts/glyph_record.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/surface.h"

namespace Core::Testing {

class TestTextFont final : public FontResource {
public:
    // The caller's matrix is changed in place: it ends behind the last glyph, and empty codes
    // leave it as it was.
    std::vector<GlyphRecord> SplitIntoGlyphs(std::string_view codes, const GlyphSpacing& spacing,
                                             Math::Matrix& textMatrix) override {
        std::vector<GlyphRecord> records;
        for (char code : codes) {
            records.push_back(GlyphRecord::Make(*this, spacing, std::string(1, code)));
            textMatrix.Translate(records.back().advance, 0.0f, true);
        }
        return records;
    }
    std::string JoinCodes(const std::vector<GlyphRecord>& records) const override {
        std::string codes;
        for (const GlyphRecord& record : records)
            codes += record.codes;
        return codes;
    }
    float GetWidth(std::string_view codes) const override {
        // Only the first byte counts, so the empty view has to be ruled out before it is read. At
        // size 10 a width of 0.5 is 5 units.
        if (codes.empty())
            return 0.0f;
        return codes[0] == ' ' ? 0.25f : codes[0] == 'W' ? 1.0f : 0.5f;
    }
    int32_t GetGlyphIndex(std::string_view codes) override {
        // The cast keeps bytes from 128 up positive where char is signed: 0xE9 gives 233, not −23.
        return codes.empty() ? 0 : static_cast<uint8_t>(codes[0]);
    }
    float GetAscent() const override { return 0.8f; }
    float GetDescent() const override { return -0.2f; }
    bool IsSerif() const override { return false; }
    void DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) override {
        // Counted before the brush and pen are looked at, so a run that paints nothing still
        // counts. The stroke follows the fill and lies over it.
        ++draws;
        const std::shared_ptr<Graphics::Path> boxes = Boxes(run);
        if (run.brush != nullptr) {
            surface.SetBrush(run.brush);
            surface.FillPath(*boxes);
        }
        if (run.pen != nullptr) {
            surface.SetPen(run.pen);
            surface.DrawPath(*boxes);
        }
    }
    std::shared_ptr<Graphics::Path> GetPhraseOutline(const GlyphRun& run) override {
        return hasOutlines ? Boxes(run) : nullptr;
    }
    FontFamilyHandle GetName() override { return {"TestSans", kFamilyKindTrueType}; }
    int32_t GetStyle() override { return 1; }
    bool GetSerifFlag() const override { return false; }
    void LoadFont(PDFObjectDictionary&, ResourceContext*) override {}
    bool AcceptsSubtype(std::string_view) const override { return true; }
    std::string CodeForUnicode(char16_t unicode) const override {
        return unicode < 128 ? std::string(1, static_cast<char>(unicode)) : std::string();
    }
    char16_t UnicodeForCode(std::string_view codes) const override {
        return !codes.empty() && static_cast<uint8_t>(codes[0]) < 128
                   ? static_cast<char16_t>(codes[0])
                   : 0;
    }
    void DoUnload() override {}

    // The glyph boxes placed by the run matrix.
    std::shared_ptr<Graphics::Path> Boxes(const GlyphRun& run) const {
        // Built from x = 0 and transformed once at the end. At size 10, two displacements of 5
        // give boxes from 0 to 5 and 5 to 10, each from −2 to 8 in height. A space adds no box but
        // still moves x.
        auto path = std::make_shared<Graphics::CairoPath>(true);
        float x = 0.0f;
        const float top = 0.8f * run.fontSize;
        const float bottom = -0.2f * run.fontSize;
        for (const GlyphRun::Glyph& glyph : run.glyphs) {
            if (glyph.index != ' ')
                path->AddRectangle(x, bottom, x + glyph.displacement, top);
            x += glyph.displacement;
        }
        path->TransformPoints(run.matrix);
        return path;
    }

    bool hasOutlines = true;
    int draws = 0;
};

}  // namespace Core::Testing
