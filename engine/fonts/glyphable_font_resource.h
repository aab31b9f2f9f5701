#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/base/geometry/matrix.h"
#include "engine/fonts/font_descriptor_reader.h"
#include "engine/fonts/font_entries.h"
#include "engine/fonts/font_resource.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

class CFree_Type;

// Ascent and descent of a description in text space through the font matrix: the ascent, or
// the box top when it is 0; the descent's magnitude, or the box bottom's when it is 0, made
// negative when that ascent in text space is positive.
float DescriptionAscent(const FontDescription& description, const Math::Matrix& fontMatrix);
float DescriptionDescent(const FontDescription& description, const Math::Matrix& fontMatrix);
// The font matrix of fonts with glyph programs: 1000 units per em.
Math::Matrix GlyphSpaceMatrix();

// A font whose glyphs come from a glyph source of its own (a font program opened as a face,
// or the procedures of a Type 3 font), loaded in fixed steps whose kind-specific parts are the
// virtual operations below: description, glyph program, encoding, widths and their scaling.
//
// Widths must offer ClearEntries(), which empties the advances and keeps the first code.
template <class GlyphSource, class Widths, class Encoding>
class GlyphableFontResource : public FontResource {
public:
    explicit GlyphableFontResource(CFree_Type& freeType) : freeType_(&freeType) {}
    ~GlyphableFontResource() override {
        encoding_.reset();
        widths_ = Widths{};
        glyphSource_ = GlyphSource{};
        description_.reset();
    }

    // A face may read the description's program in place: it goes first.
    void DoUnload() override {
        glyphSource_ = GlyphSource{};
        description_.reset();
        Measure();
        encoding_.reset();
        widths_.ClearEntries();
    }

    // Asked for every glyph placed: measured whenever the description or the glyph source
    // changes, which happens only here.
    float GetAscent() const override { return ascent_; }
    float GetDescent() const override { return descent_; }
    bool IsSerif() const override { return description_ != nullptr && description_->serif; }
    bool GetSerifFlag() const override { return IsSerif(); }
    float GetMissingWidth() const override {
        if (description_ == nullptr)
            return 0.0f;
        Math::Size vector(description_->missingWidth, 0.0f);
        GetFontMatrix(glyphSource_).TransformVector(vector);
        return vector.width;
    }

    void LoadFont(PDFObjectDictionary& dictionary, ResourceContext* context) override {
        PDFObjectResolver& file = PdfValues::FileOf(context);
        const std::optional<std::string> baseFont =
            FontEntries::OptionalName(dictionary, file, "BaseFont");
        PDFObjectDictionary* descriptor =
            FontEntries::Optional<PDFObjectDictionary>(dictionary, file, "FontDescriptor");
        std::shared_ptr<FontDescription> description;
        if (descriptor != nullptr) {
            description = ReadFontDescriptor(*descriptor, file);
            CheckBaseFont(*description, baseFont);
        } else {
            description = DescriptionFromBaseFont(baseFont);
        }
        glyphSource_ = GlyphSource{};  // it may read the program of the description it replaces
        description_ = description;
        Measure();
        glyphSource_ = LoadGlyphProgram(dictionary, context, description);
        Measure();

        PDFObject* entry = FontEntries::Optional(dictionary, file, GetEncodingKey());
        const auto* name = entry == nullptr ? nullptr : entry->As<PDFObjectName>(file);
        const bool custom =
            entry != nullptr && (name == nullptr || name->GetValue() != "StandardEncoding");
        encoding_ = custom ? LoadEncoding(description, glyphSource_, *entry, context)
                           : DefaultEncoding(description, glyphSource_);

        // A standard font without a descriptor keeps widths of its own where it has them, as
        // every reader lays it out; the built-in metrics stand in where it has none or they
        // cannot be read.
        const auto standardWidths = [&]() -> Widths {
            if (FontEntries::Optional(dictionary, file, "Widths") != nullptr) {
                try {
                    return LoadWidths(dictionary, context, encoding_);
                } catch (const std::exception&) {
                }
            }
            return DefaultWidths(description, baseFont, encoding_);
        };
        Widths widths = descriptor != nullptr || description == nullptr
                            ? LoadWidths(dictionary, context, encoding_)
                            : standardWidths();
        ScaleWidths(GetFontMatrix(glyphSource_), widths);
        widths_ = std::move(widths);
    }

protected:
    using EncodingPtr = std::shared_ptr<Encoding>;
    using DescriptionPtr = std::shared_ptr<FontDescription>;

    // A font with a descriptor must name its font.
    virtual void CheckBaseFont(const FontDescription& /*description*/,
                               const std::optional<std::string>& baseFont) {
        if (!baseFont)
            throw std::runtime_error("font without BaseFont entry");
    }
    // The description of a font without /FontDescriptor; may be empty.
    virtual DescriptionPtr DescriptionFromBaseFont(const std::optional<std::string>& baseFont) = 0;
    virtual GlyphSource LoadGlyphProgram(PDFObjectDictionary& dictionary, ResourceContext* context,
                                         const DescriptionPtr& description) = 0;
    // The key of the entry that LoadEncoding reads.
    virtual std::string GetEncodingKey() const = 0;
    // For an entry other than the name /StandardEncoding; `entry` is resolved.
    virtual EncodingPtr LoadEncoding(const DescriptionPtr& description,
                                     const GlyphSource& glyphSource, PDFObject& entry,
                                     ResourceContext* context) = 0;
    // Without an entry, or for /StandardEncoding.
    virtual EncodingPtr DefaultEncoding(const DescriptionPtr& description,
                                        const GlyphSource& glyphSource) = 0;
    // With a descriptor, or without any description.
    virtual Widths LoadWidths(PDFObjectDictionary& dictionary, ResourceContext* context,
                              const EncodingPtr& encoding) = 0;
    // Without a descriptor, from the description of the /BaseFont.
    virtual Widths DefaultWidths(const DescriptionPtr& description,
                                 const std::optional<std::string>& baseFont,
                                 const EncodingPtr& encoding) = 0;
    virtual Math::Matrix GetFontMatrix(const GlyphSource& /*glyphSource*/) const {
        return GlyphSpaceMatrix();
    }
    // Brings widths in glyph space into text space.
    virtual void ScaleWidths(const Math::Matrix& matrix, Widths& widths) = 0;

    CFree_Type& GetFreeType() const noexcept { return *freeType_; }
    const DescriptionPtr& GetDescription() const noexcept { return description_; }
    const GlyphSource& GetGlyphSource() const noexcept { return glyphSource_; }
    GlyphSource& MutableGlyphSource() noexcept { return glyphSource_; }
    const Widths& GetWidths() const noexcept { return widths_; }
    const EncodingPtr& GetEncoding() const noexcept { return encoding_; }

private:
    // The description's ascent and descent through the font matrix, 0 without a description.
    void Measure() {
        ascent_ = description_ == nullptr
                      ? 0.0f
                      : DescriptionAscent(*description_, GetFontMatrix(glyphSource_));
        descent_ = description_ == nullptr
                       ? 0.0f
                       : DescriptionDescent(*description_, GetFontMatrix(glyphSource_));
    }

    CFree_Type* freeType_;
    DescriptionPtr description_;
    GlyphSource glyphSource_{};
    Widths widths_{};
    EncodingPtr encoding_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
};

}  // namespace Core
