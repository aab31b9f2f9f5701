/*
 * Implements the behaviour fonts share: loading, saving and translating between character codes
 * and Unicode. DoLoad keeps a clone of the font object, reads the optional ToUnicode map and then
 * passes the dictionary to LoadFont. Afterwards toUnicode_ steers both directions: when set, it
 * alone answers, otherwise UnicodeForCode and CodeForUnicode do.
 */
#include "fonts/font_resource.h"

#include <stdexcept>

#include "colour/pdf_values.h"
#include "fonts/font_cmap.h"
#include "fonts/font_entries.h"
#include "objects/pdf_objects.h"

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
        // A map that fails to load is dropped, because later lookups take a non-null pointer as a
        // usable map.
        if (!toUnicode_->Load(*map, file, false))
            toUnicode_.reset();
    }
    LoadFont(*dictionary, context);
}

std::unique_ptr<PDFObject> FontResource::DoSave(ResourceContext* /*context*/) {
    // A font that has a reference is saved as that reference; the clone kept by DoLoad serves only
    // fonts without one.
    if (const PDFObjectReference* reference = GetReference())
        return reference->Clone();
    if (fontObject_ == nullptr)
        return nullptr;
    return fontObject_->Clone();
}

float FontResource::GetSpaceWidth() const {
    return GetWidth(CodeOf(u' '));
}

std::shared_ptr<Graphics::Path> FontResource::GetPhraseOutline(const GlyphRun& /*run*/) {
    return nullptr;
}

bool FontResource::IsType3() const {
    return false;
}

void FontResource::UpdateGlyphDescription(PageResources& /*resources*/) {
    throw std::logic_error("UpdateGlyphDescription called for non Type3 font.");
}

char16_t FontResource::UnicodeOf(std::string_view codes) const {
    if (toUnicode_ == nullptr)
        return UnicodeForCode(codes);
    const std::u16string text = toUnicode_->GetUnicode(codes);
    // Only the first UTF-16 unit survives, so a code mapped to "ffi" yields 'f'; 0 means the map
    // has no text.
    return text.empty() ? 0 : text.front();
}

std::string FontResource::EncodedCode(char16_t unicode) const {
    return toUnicode_ != nullptr ? toUnicode_->GetCodeForUnicode(unicode) : CodeForUnicode(unicode);
}

std::string FontResource::CodeOf(char16_t unicode) const {
    std::string code = EncodedCode(unicode);
    // Without a code, the result is the character's two bytes, high byte first: U+20AC becomes 20
    // AC.
    if (code.empty()) {
        code.push_back(static_cast<char>(unicode >> 8));
        code.push_back(static_cast<char>(unicode & 0xFF));
    }
    return code;
}

bool FontResource::CanEncode(char16_t unicode) const {
    // Asks EncodedCode because CodeOf's fallback never returns an empty string.
    return !EncodedCode(unicode).empty();
}

}  // namespace Core
