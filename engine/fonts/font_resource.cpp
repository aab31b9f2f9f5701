#include "engine/fonts/font_resource.h"

#include <cmath>
#include <stdexcept>

#include "engine/fonts/font_cmap.h"
#include "engine/fonts/font_entries.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

FontResource::FontResource() : Resource(kFont) {}

FontResource::~FontResource() = default;

void FontResource::DoLoad(PDFObject* object, ResourceContext* context) {
    if (object == nullptr)
        throw std::runtime_error("Bad object type");
    PDFObjectResolver& file = PdfValues::FileOf(context);
    fontObject_ = object->Clone();
    PDFObjectDictionary* dictionary = object->Require<PDFObjectDictionary>(file);
    if (PDFObject* map = FontEntries::Optional(*dictionary, file, "ToUnicode")) {
        toUnicode_ = std::make_shared<FontCMap>();
        if (!toUnicode_->Load(*map, file, false))
            toUnicode_.reset();
    }
    wordSpaceWidth_ = -1.0f;
    LoadFont(*dictionary, context);
    try {
        wordSpaceWidth_ = MeasureWordSpace();
    } catch (const std::exception&) {
        wordSpaceWidth_ = 0.0f;
    }
}

std::unique_ptr<PDFObject> FontResource::DoSave(ResourceContext* /*context*/) {
    if (const PDFObjectReference* reference = GetReference())
        return reference->Clone();
    if (fontObject_ == nullptr)
        return nullptr;
    return fontObject_->Clone();
}

float FontResource::GetSpaceWidth() const {
    return GetWidth(CodeOf(u' '));
}

float FontResource::GetMissingWidth() const {
    return 0.0f;
}

float FontResource::GetProgramSpaceWidth() const {
    return 0.0f;
}

float FontResource::GetWordSpaceWidth() const {
    return wordSpaceWidth_ >= 0.0f ? wordSpaceWidth_ : MeasureWordSpace();
}

float FontResource::MeasureWordSpace() const {
    float missing = std::fabs(GetMissingWidth());
    if (!std::isfinite(missing))
        missing = 0.0f;
    // A code the font only makes up for the space (its two bytes) measures some other glyph.
    // A space outside the font's widths has the missing width, and is judged as that below.
    if (CanEncode(u' ')) {
        const float width = std::fabs(GetSpaceWidth());
        if (width > 0.0f && std::isfinite(width))
            return width != missing ? width : MissingWidthAsSpace(missing);
    }
    // A subset of a composite font whose map leaves the space out (the space was never shown)
    // still has the space of its program: a monospaced font's is as wide as its letters, and
    // a third of an em would take its letter spacing for word gaps.
    const float program = std::fabs(GetProgramSpaceWidth());
    if (program > 0.0f && std::isfinite(program))
        return program;
    return MissingWidthAsSpace(missing);
}

float FontResource::MissingWidthAsSpace(float missing) const {
    // A missing width is the space only where it is no wider than the font's letters (a
    // monospaced font's): a converter that left the space out of a proportional font's subset
    // writes one of an em, which would take every word gap of its text for a kern.
    for (const char16_t letter : {u'n', u'o', u'e', u'a', u'0'}) {
        const std::string code = EncodedCode(letter);
        if (code.empty())
            continue;
        const float width = std::fabs(GetWidth(code));
        if (width > 0.0f && std::isfinite(width))
            return missing <= width ? missing : 0.0f;
    }
    return missing;
}

std::shared_ptr<Graphics::Path> FontResource::GetPhraseOutline(const GlyphRun& /*run*/) {
    return nullptr;
}

bool FontResource::IsType3() const {
    return false;
}

bool FontResource::FlipsGlyphSpace() const {
    return false;
}

void FontResource::UpdateGlyphDescription(PageResources& /*resources*/) {
    throw std::logic_error("UpdateGlyphDescription called for non Type3 font.");
}

char16_t FontResource::UnicodeTextForCode(std::string_view codes, GlyphText& text) const {
    const char16_t unit = UnicodeForCode(codes);
    text = MakeGlyphText(unit);
    return unit;
}

char16_t FontResource::UnicodeOf(std::string_view codes) const {
    GlyphText text;
    return UnicodeOf(codes, text);
}

char16_t FontResource::UnicodeOf(std::string_view codes, GlyphText& text) const {
    if (toUnicode_ != nullptr) {
        // A map that leaves a code out (or maps it to nothing) leaves it to the encoding, as
        // one whose codes are wider than the font's: simple fonts are often given a map of
        // two-byte codes.
        char16_t unit = 0;
        if (toUnicode_->IsIdentity())
            text = MakeGlyphText(toUnicode_->GetUnicode(codes), unit);
        else if (const std::u16string* mapped = toUnicode_->FindUnicode(codes))
            text = MakeGlyphText(*mapped, unit);
        if (unit != 0)
            return unit;
    }
    return UnicodeTextForCode(codes, text);
}

std::string FontResource::EncodedCode(char16_t unicode) const {
    return toUnicode_ != nullptr ? toUnicode_->GetCodeForUnicode(unicode) : CodeForUnicode(unicode);
}

std::set<char16_t> FontResource::GetEncodedCharacters() const {
    std::lock_guard lock(encodedLock_);
    return encoded_;
}

std::string FontResource::CodeOf(char16_t unicode) const {
    std::string code = EncodedCode(unicode);
    if (!code.empty()) {
        std::lock_guard lock(encodedLock_);
        encoded_.insert(unicode);
    } else {
        code.push_back(static_cast<char>(unicode >> 8));
        code.push_back(static_cast<char>(unicode & 0xFF));
    }
    return code;
}

bool FontResource::CanEncode(char16_t unicode) const {
    return !EncodedCode(unicode).empty();
}

}  // namespace Core
