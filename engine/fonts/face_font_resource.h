#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/face_font_support.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/simple_font_resource.h"
#include "engine/fonts/standard_fonts.h"
#include "engine/render/graphics/path.h"

namespace Core {

// What the simple fonts drawn from a FreeType face (Type 1 and TrueType) do alike: name, style,
// drawing with the outlines kept per face, and the standard substitute of a missing program.
// `NameKind` is the kind of outlines the font reports with its name.
template <SimpleFontEncoding Encoding, int32_t NameKind>
class FaceFontResource : public SimpleFontResource<std::shared_ptr<FreeTypeFace>, Encoding> {
    using Base = SimpleFontResource<std::shared_ptr<FreeTypeFace>, Encoding>;

public:
    explicit FaceFontResource(CFree_Type& freeType) : Base(freeType) {}

    // The glyph the encoding gives the first byte (code 0 for no bytes); 0 without an encoding.
    int32_t GetGlyphIndex(std::string_view codes) final {
        const EncodingPtr& encoding = this->GetEncoding();
        if (encoding == nullptr)
            return 0;
        return encoding->GlyphOfCode(codes.empty() ? 0 : static_cast<uint8_t>(codes.front()));
    }

    // The glyph and the Unicode value of every code are fixed from the end of a load to the
    // next unload: they are looked up once for all 256 codes, not by name for every glyph.
    void LoadFont(PDFObjectDictionary& dictionary, ResourceContext* context) override {
        codesIndexed_ = false;
        Base::LoadFont(dictionary, context);
        try {
            for (size_t code = 0; code < codeGlyphs_.size(); ++code) {
                const char byte = static_cast<char>(code);
                const std::string_view codes(&byte, 1);
                codeGlyphs_[code] = GetGlyphIndex(codes);
                codeUnicodes_[code] = this->UnicodeOf(codes, codeTexts_[code]);
            }
            codesIndexed_ = true;
        } catch (const std::exception&) {
            // A code that cannot be looked up fails where it is shown, as without the index.
        }
    }
    void DoUnload() override {
        codesIndexed_ = false;
        Base::DoUnload();
    }
    // GlyphRecord::Make for each byte, with the glyph and the Unicode value from the index.
    std::vector<GlyphRecord> SplitIntoGlyphs(std::string_view codes, const GlyphSpacing& spacing,
                                             Math::Matrix& textMatrix) override {
        if (!codesIndexed_)
            return Base::SplitIntoGlyphs(codes, spacing, textMatrix);
        std::vector<GlyphRecord> records;
        records.reserve(codes.size());
        for (const char code : codes) {
            const auto index = static_cast<uint8_t>(code);
            GlyphRecord& record = records.emplace_back();
            record.codes.assign(1, code);
            record.glyphIndex = codeGlyphs_[index];
            record.unicode = codeUnicodes_[index];
            record.text = codeTexts_[index];
            record.fontSize = spacing.fontSize;
            record.width = this->GetWidth(record.codes);
            record.advance = GlyphRecord::Advance(record.width, spacing, record.codes);
            textMatrix.Translate(record.advance, 0.0f, true);
        }
        return records;
    }

    void DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) override {
        FaceFonts::DrawRun(surface, run, this->GetGlyphSource(), outlines_);
    }
    // The run's glyph outlines under the run's matrix, where DrawPhrase paints them.
    std::shared_ptr<Graphics::Path> GetPhraseOutline(const GlyphRun& run) override {
        return FaceFonts::PlacedRunOutline(run, this->GetGlyphSource(), outlines_);
    }
    // The outline of a glyph in 1000 units per em, kept once loaded; null for a glyph without
    // contours or a font without a face.
    std::shared_ptr<const Graphics::Path> GlyphOutline(uint32_t glyph) {
        return outlines_.Outline(this->GetGlyphSource(), glyph);
    }
    // The description's family name, else its font name, without a subset tag.
    FontFamilyHandle GetName() override {
        this->nameKind_ = NameKind;
        return FaceFonts::NameOf(this->name_, this->GetDescription().get(), NameKind);
    }
    // Computed once: a style found while the program loads, before there is a face, stays.
    int32_t GetStyle() override {
        if (this->style_ == -1)
            this->style_ =
                FaceFonts::StyleOf(this->GetGlyphSource().get(), this->GetDescription().get(),
                                   this->GetProgramSource());
        return this->style_;
    }

    using Base::GetDescription;
    using Base::GetEncoding;
    using Base::GetGlyphSource;
    using Base::GetWidths;

protected:
    using typename Base::DescriptionPtr;
    using typename Base::EncodingPtr;

    // The standard face a font of this name stands for, or kNoStandardFont.
    virtual int32_t FindStandardFace(std::string_view name) const = 0;

    // The standard face of /BaseFont; "Not standard font." for a name of no standard face. A
    // subset tag names a subset of the same face: "ABCDEF+Times-Roman" is Times-Roman.
    const StandardFontMetrics& RequireStandardFace(const std::optional<std::string>& baseFont) {
        if (!baseFont)
            throw std::runtime_error("font without BaseFont entry");
        std::string_view name = *baseFont;
        if (FaceFonts::HasSubsetTag(name))
            name.remove_prefix(7);
        const int32_t index = FindStandardFace(name);
        if (index == kNoStandardFont)
            throw std::runtime_error("Not standard font.");
        return StandardFont(index);
    }

    // 256 widths of the standard face of /BaseFont through the encoding's names.
    SimpleGlyphsWidths DefaultWidths(const DescriptionPtr& description,
                                     const std::optional<std::string>& baseFont,
                                     const EncodingPtr& encoding) override {
        const StandardFontMetrics& standard = RequireStandardFace(baseFont);
        static const EncodingMap none;
        return FaceFonts::StandardWidths(
            standard, encoding != nullptr ? encoding->GetEncodingMap() : none, description.get());
    }

    // y of (0, top or bottom of the face's box) through the font matrix; 0 without a face.
    float FaceBoxExtent(bool top) const {
        return FaceFonts::FaceBoxExtent(this->GetGlyphSource().get(),
                                        this->GetFontMatrix(this->GetGlyphSource()), top);
    }

    // Times for a serif font, else Helvetica, in the style of the font's names.
    std::shared_ptr<FreeTypeFace> OpenSubstitute(const FontDescription& description) {
        return FaceFonts::OpenStandardSubstitute(this->GetFreeType(), description.serif,
                                                 GetStyle());
    }

private:
    FaceFonts::GlyphOutlineCache outlines_;
    bool codesIndexed_ = false;
    std::array<int32_t, 256> codeGlyphs_{};
    std::array<char16_t, 256> codeUnicodes_{};
    std::array<GlyphText, 256> codeTexts_{};
};

}  // namespace Core
