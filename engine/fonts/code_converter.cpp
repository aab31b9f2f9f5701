/*
 * Chooses how the character codes of a FreeType charmap encoding are converted. A Unicode charmap
 * gets an identity converter; the other supported encodings get a MapCodeConverter over a named
 * table from CharacterEncodings.
 */
#include "engine/fonts/code_converter.h"

#include <stdexcept>

namespace Core {

// A code without an entry is passed through, cut to its low 16 bits: 0x12345 would give 0x2345.
// Callers therefore cannot tell a missing entry from a mapped one by the result.
uint16_t MapCodeConverter::Convert(uint32_t code) const {
    const auto found = table_->find(code);
    return found != table_->end() ? found->second : static_cast<uint16_t>(code);
}

std::shared_ptr<CodeConverter> CreateCodeConverter(FT_Encoding encoding) {
    const std::shared_ptr<CharacterEncodings> encodings = CharacterEncodings::Instance();
    const char16_t* table = nullptr;
    switch (encoding) {
        case FT_ENCODING_UNICODE:
            return std::make_shared<IdentityCodeConverter>();
        case FT_ENCODING_MS_SYMBOL:
            table = u"MSSymbolEncoding";
            break;
        case FT_ENCODING_SJIS:
            table = u"SJISEncoding";
            break;
        case FT_ENCODING_PRC:  // the tag 'gb  ' of GB 2312
            table = u"GB2312Encoding";
            break;
        case FT_ENCODING_BIG5:
            table = u"Big5Encoding";
            break;
        case FT_ENCODING_WANSUNG:
            table = u"WansungEncoding";
            break;
        case FT_ENCODING_JOHAB:
            table = u"JohabEncoding";
            break;
        case FT_ENCODING_ADOBE_STANDARD:
            table = u"AdobeStandardEncoding";
            break;
        case FT_ENCODING_ADOBE_EXPERT:
            table = u"AdobeExpertEncoding";
            break;
        case FT_ENCODING_ADOBE_LATIN_1:
            table = u"AdobeLatin1Encoding";
            break;
        case FT_ENCODING_APPLE_ROMAN:
            table = u"AppleRomanEncoding";
            break;
        default:
            // Encodings not listed above, FT_ENCODING_NONE among them, end here, so the table name
            // is set whenever the lookup below is reached.
            throw std::runtime_error("bad font encoding");
    }
    return std::make_shared<MapCodeConverter>(encodings->Table(table));
}

// The charmap is dereferenced unchecked, so it must not be null.
std::shared_ptr<CodeConverter> CreateCodeConverter(FT_CharMap charmap) {
    return CreateCodeConverter(charmap->encoding);
}

}  // namespace Core
