#pragma once

// Test support: a simple font kind over an embedded program, for the tests and fuzz targets of
// the parts every simple font shares. It reads /Encoding entries through the encoding
// dictionary reader, takes the program's own encoding without one (StandardEncoding when
// nothing is embedded) and knows no standard faces. It draws nothing.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/simple_font_resource.h"
#include "engine/render/colour/resource_context.h"

namespace Core::Testing {

struct TestFontEncoding {
    EncodingMap map;

    const EncodingMap& GetEncodingMap() const { return map; }
    static const EncodingMap& GetNamedEncoding(std::string_view name) {
        if (const EncodingMap* found = EncodingDictionary::FindNamedEncoding(name, true))
            return *found;
        static const EncodingMap empty;
        return empty;
    }
};

class TestSimpleFont final
    : public SimpleFontResource<std::shared_ptr<FreeTypeFace>, TestFontEncoding> {
public:
    using SimpleFontResource::SimpleFontResource;

    int32_t GetGlyphIndex(std::string_view codes) override {
        const auto& face = GetGlyphSource();
        const auto& encoding = GetEncoding();
        if (face == nullptr || encoding == nullptr || codes.empty())
            return 0;
        const auto name = encoding->map.find(static_cast<uint8_t>(codes.front()));
        return name == encoding->map.end()
                   ? 0
                   : static_cast<int32_t>(face->GlyphIndexByName(name->second));
    }
    void DrawPhrase(Graphics::Surface& /*surface*/, const GlyphRun& /*run*/) override {}
    FontFamilyHandle GetName() override { return {name_, kFamilyKindType1}; }
    int32_t GetStyle() override { return 0; }
    bool AcceptsSubtype(std::string_view /*subtype*/) const override { return true; }

    using SimpleFontResource::GetDescription;
    using SimpleFontResource::GetEncoding;
    using SimpleFontResource::GetFreeType;
    using SimpleFontResource::GetGlyphSource;
    using SimpleFontResource::GetWidths;

    // What a kind that knows standard faces would answer for any /BaseFont; empty: none.
    DescriptionPtr standardDescription;
    std::optional<SimpleGlyphsWidths> standardWidths;
    int descriptionsFromBaseFont = 0;

protected:
    DescriptionPtr DescriptionFromBaseFont(const std::optional<std::string>& baseFont) override {
        ++descriptionsFromBaseFont;
        if (baseFont)
            name_ = *baseFont;
        return standardDescription;
    }
    SimpleGlyphsWidths DefaultWidths(const DescriptionPtr& description,
                                     const std::optional<std::string>& baseFont,
                                     const EncodingPtr& encoding) override {
        if (standardWidths)
            return *standardWidths;
        return SimpleFontResource::DefaultWidths(description, baseFont, encoding);
    }
    std::shared_ptr<FreeTypeFace> LoadGlyphProgram(PDFObjectDictionary& /*dictionary*/,
                                                   ResourceContext* /*context*/,
                                                   const DescriptionPtr& description) override {
        if (description == nullptr || description->program.kind == kFontProgramNone ||
            description->program.kind == kFontProgramCIDFontType0C)
            return nullptr;
        // The face reads the description's bytes in place; the font keeps the description.
        return GetFreeType().OpenMemoryFace(description->program.bytes);
    }
    EncodingPtr LoadEncoding(const DescriptionPtr& description,
                             const std::shared_ptr<FreeTypeFace>& face, PDFObject& entry,
                             ResourceContext* context) override {
        auto encoding = std::make_shared<TestFontEncoding>();
        encoding->map = LoadEncodingEntry(entry, PdfValues::FileOf(context), description, face);
        return encoding;
    }
    EncodingPtr DefaultEncoding(const DescriptionPtr& /*description*/,
                                const std::shared_ptr<FreeTypeFace>& face) override {
        auto encoding = std::make_shared<TestFontEncoding>();
        if (face != nullptr && face->FaceKind() == kFaceKindType1OrCff)
            encoding->map = face->BuiltInEncoding();
        else
            encoding->map = Standard();
        return encoding;
    }
};

// A document stand-in over a file: resolves through it and offers nothing else.
class FileResourceContext final : public ResourceContext {
public:
    explicit FileResourceContext(PDFObjectResolver& file) : file_(file) {}

    PDFObjectResolver& GetFile() override { return file_; }
    std::shared_ptr<ColorSpace> GetColorSpace(PDFObject* /*object*/) override { return nullptr; }
    std::shared_ptr<PDFObjectReference> AddIndirectObject(
        std::shared_ptr<PDFObject> /*object*/) override {
        throw std::logic_error("fonts add no objects");
    }
    void MarkObjectChanged(uint32_t /*objectNumber*/) override {}
    bool ShouldRemoveProfileMetadata() override { return false; }

private:
    PDFObjectResolver& file_;
};

}  // namespace Core::Testing
