#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/encoding_dictionary.h"
#include "engine/fonts/glyphable_font_resource.h"
#include "engine/fonts/simple_glyphs_widths.h"
#include "engine/fonts/standard_encodings.h"

namespace Core {

// What the simple fonts do the same way for every kind, on one-byte codes.
namespace SimpleFontCodes {

// The glyph list's value of the code's glyph name; 0 without a name or a value.
char16_t UnicodeOfCode(const EncodingMap& encoding, uint8_t code);
// The same with the whole text of the name; a name the list lacks is read by its parts
// ("f_f_i", "uni00660069", "u1D400"), as GlyphNameToUnicode reads it.
char16_t UnicodeTextOfCode(const EncodingMap& encoding, uint8_t code, GlyphText& text);
// The lowest code whose glyph name is the first name (in name order) that the glyph list gives
// the value; empty when there is none.
std::string CodeOfUnicode(const EncodingMap& encoding, char16_t unicode);
// The code's entry, else the missing width through the font matrix when there is a
// description, else 0.
float WidthOfCode(const SimpleGlyphsWidths& widths, uint8_t code,
                  const FontDescription* description, const Math::Matrix& fontMatrix);
// Each advance w becomes |a × w| of the matrix [a b c d e f].
void ScaleWidths(const Math::Matrix& matrix, SimpleGlyphsWidths& widths);
// One record per byte, the text matrix moved past each.
std::vector<GlyphRecord> Split(FontResource& font, std::string_view codes,
                               const GlyphSpacing& spacing, Math::Matrix& textMatrix);
// The first byte of each record's codes, 0 for a record without.
std::string Join(const std::vector<GlyphRecord>& records);

}  // namespace SimpleFontCodes

// The encoding of a simple font kind: its map of codes to glyph names, and the tables the kind
// knows by name (an empty table of the kind's own for any other name).
template <class E>
concept SimpleFontEncoding = requires(const E& encoding, std::string_view name) {
    { encoding.GetEncodingMap() } -> std::same_as<const EncodingMap&>;
    { E::GetNamedEncoding(name) } -> std::same_as<const EncodingMap&>;
};

// The single-byte font kinds (Type 1, TrueType, Type 3): one code per byte, widths from
// /FirstChar and /Widths, codes to glyph names through the encoding and glyph names to Unicode
// through the glyph list.
template <class GlyphSource, SimpleFontEncoding Encoding>
class SimpleFontResource : public GlyphableFontResource<GlyphSource, SimpleGlyphsWidths, Encoding>,
                           public StandardEncodings {
    using Base = GlyphableFontResource<GlyphSource, SimpleGlyphsWidths, Encoding>;

public:
    using typename Base::DescriptionPtr;
    using typename Base::EncodingPtr;

    explicit SimpleFontResource(CFree_Type& freeType) : Base(freeType) {}

    std::vector<GlyphRecord> SplitIntoGlyphs(std::string_view codes, const GlyphSpacing& spacing,
                                             Math::Matrix& textMatrix) override {
        return SimpleFontCodes::Split(*this, codes, spacing, textMatrix);
    }
    std::string JoinCodes(const std::vector<GlyphRecord>& records) const override {
        return SimpleFontCodes::Join(records);
    }
    float GetWidth(std::string_view codes) const override {
        // Asked for every glyph placed: the font matrix is worked out only for the missing width.
        if (const float* width = this->GetWidths().Find(FirstCode(codes)))
            return *width;
        return SimpleFontCodes::WidthOfCode(this->GetWidths(), FirstCode(codes),
                                            this->GetDescription().get(),
                                            this->GetFontMatrix(this->GetGlyphSource()));
    }
    std::string CodeForUnicode(char16_t unicode) const override {
        const EncodingMap* map = Map();
        return map == nullptr ? std::string() : SimpleFontCodes::CodeOfUnicode(*map, unicode);
    }
    char16_t UnicodeForCode(std::string_view codes) const override {
        GlyphText text;
        return UnicodeTextForCode(codes, text);
    }
    char16_t UnicodeTextForCode(std::string_view codes, GlyphText& text) const override {
        const EncodingMap* map = Map();
        text = nullptr;
        return map == nullptr ? 0
                              : SimpleFontCodes::UnicodeTextOfCode(*map, FirstCode(codes), text);
    }

protected:
    std::string GetEncodingKey() const override { return "Encoding"; }

    SimpleGlyphsWidths LoadWidths(PDFObjectDictionary& dictionary, ResourceContext* context,
                                  const EncodingPtr& encoding) override {
        PDFObjectResolver& file = PdfValues::FileOf(context);
        if (std::optional<SimpleGlyphsWidths> widths = SimpleGlyphsWidths::Read(dictionary, file))
            return std::move(*widths);
        const std::optional<std::string> baseFont =
            FontEntries::OptionalName(dictionary, file, "BaseFont");
        return this->DefaultWidths(this->DescriptionFromBaseFont(baseFont), baseFont, encoding);
    }
    SimpleGlyphsWidths DefaultWidths(const DescriptionPtr& /*description*/,
                                     const std::optional<std::string>& /*baseFont*/,
                                     const EncodingPtr& /*encoding*/) override {
        throw std::runtime_error("only Type1 font can have default widths");
    }
    void ScaleWidths(const Math::Matrix& matrix, SimpleGlyphsWidths& widths) override {
        SimpleFontCodes::ScaleWidths(matrix, widths);
    }

    // Changes a named base encoding before its differences are laid over it.
    virtual void CompleteBaseEncoding(EncodingMap& /*base*/) {}
    // The base of an encoding dictionary without /BaseEncoding.
    virtual EncodingMap StandardBaseEncoding(const DescriptionPtr& /*description*/,
                                             const GlyphSource& /*glyphSource*/) {
        return Standard();
    }

    // The map of an /Encoding entry (a name, a dictionary or a reference to one).
    EncodingMap LoadEncodingEntry(PDFObject& entry, PDFObjectResolver& file,
                                  const DescriptionPtr& description,
                                  const GlyphSource& glyphSource) {
        const EncodingHooks hooks{
            [](std::string_view name) -> const EncodingMap& {
                return Encoding::GetNamedEncoding(name);
            },
            [this](EncodingMap& base) { CompleteBaseEncoding(base); },
            [&]() { return StandardBaseEncoding(description, glyphSource); },
        };
        return EncodingDictionary::LoadEncodingEntry(entry, file, hooks);
    }

private:
    static uint8_t FirstCode(std::string_view codes) {
        return codes.empty() ? 0 : static_cast<uint8_t>(codes.front());
    }
    const EncodingMap* Map() const {
        const EncodingPtr& encoding = this->GetEncoding();
        return encoding == nullptr ? nullptr : &encoding->GetEncodingMap();
    }
};

}  // namespace Core
